// The global tables that several subsystems share. They are created once,
// zeroed, before anything else runs, and live for the whole run.
#pragma once
#include <cstdint>

#include "picture/image_blocks.h"

// Glyph stores (filled by the font loaders).
extern int16_t HanFont[5761];
extern int16_t EngFont[4097];

// Hangul composition tables, filled from the built-in data at start-up.
extern int16_t JohabIndex[3][32];
extern int16_t MedialBank[2][20];
extern int16_t VowelBank[3][22];

// A 16-entry palette as three parallel tables of 6-bit levels.
struct Palette {
    int16_t red[16];
    int16_t green[16];
    int16_t blue[16];
};
extern Palette CurPal;
extern Palette GoalPal;

// The indicator flip-books: 6 frames of 1253 words each.
extern ImageStrip IndicatorA;
extern ImageStrip IndicatorB;

// Face outline half-widths, indexed 1..3 (element 0 unused).
extern int16_t SliderVal[4];

// Creates the tables that need storage of their own (the strips); the plain
// arrays above start zeroed.
void CreateGlobalTables();

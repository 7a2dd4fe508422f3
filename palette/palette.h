// The program's palettes and the DAC access protocol.
#pragma once
#include <cstdint>

// A 16-entry palette as three parallel tables of 6-bit levels.
struct Palette {
    int16_t red[16];
    int16_t green[16];
    int16_t blue[16];
};
// What the program believes the DAC holds, and where a fade goes.
extern Palette CurPal;
extern Palette GoalPal;

// One entry of a palette as a scene names it: the index, then its levels.
struct PalEntry {
    int16_t index;
    int16_t red;
    int16_t green;
    int16_t blue;
};

void SetPalEntry(int16_t index, int16_t red, int16_t green, int16_t blue, int16_t apply);
void SetGoalEntry(int16_t index, int16_t red, int16_t green, int16_t blue);
// Swaps first and last (in the caller's variables too) when first > last.
void ReadDacRange(int16_t& first, int16_t& last);
void ShowPalLevel(int16_t level);
void BlackoutDac();

// One entry through the ports: index, then red, green, blue.
void WriteDacEntry(int16_t index, int16_t red, int16_t green, int16_t blue);
void ReadDacEntry(int16_t index, int16_t& red, int16_t& green, int16_t& blue);

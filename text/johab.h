// Johab decoding and the composition of one Hangul syllable.
#pragma once
#include <cstdint>
#include <string>

// The composition tables: which glyph bank each jamo draws from. Filled
// from the built-in data once, at the start of the run.
extern int16_t JohabIndex[3][32];
extern int16_t MedialBank[2][20];
extern int16_t VowelBank[3][22];

// Step two of the start-up sequence: the three tables from the built-in
// data, in this order.
void FillJamoTables();

extern int16_t JohabInitial;
extern int16_t JohabMedial;
extern int16_t JohabFinal;

void SplitJohab(const std::string& text);
void DrawHangulGlyph(int16_t& x, int16_t y, const std::string& text, int16_t colour);

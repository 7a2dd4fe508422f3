// Johab decoding and the composition of one Hangul syllable.
#pragma once
#include <cstdint>
#include <string>

extern int16_t JohabInitial;
extern int16_t JohabMedial;
extern int16_t JohabFinal;

void SplitJohab(const std::string& text);
void DrawHangulGlyph(int16_t& x, int16_t y, const std::string& text, int16_t colour);

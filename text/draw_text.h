// Drawing mixed single-byte and Hangul text on the graphics screen.
#pragma once
#include <cstdint>
#include <string>

void DrawText(int16_t& x, int16_t y, const std::string& text, int16_t colour, int16_t background);
void DrawAsciiGlyph(int16_t& x, int16_t y, const std::string& ch, int16_t colour);

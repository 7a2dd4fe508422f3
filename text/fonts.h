// Loading the single-byte and Hangul glyph stores from font files.
#pragma once
#include <cstdint>
#include <string>

// The glyph stores, filled whole by the loaders.
extern int16_t HanFont[5761];
extern int16_t EngFont[4097];

void LoadEnglishFont(const std::string& name);
void LoadHangulFont(const std::string& name);

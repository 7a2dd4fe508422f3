// Loading the single-byte and Hangul glyph stores from font files.
#pragma once
#include <string>

void LoadEnglishFont(const std::string& name);
void LoadHangulFont(const std::string& name);

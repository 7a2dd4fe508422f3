// The 80 x 25 text screen.
#pragma once
#include <cstdint>
#include <string>

inline constexpr int16_t TextRows = 25;
inline constexpr int16_t TextColumns = 80;

void SetTextColor(int16_t foreground, int16_t background);
// Both count from 1; a position outside 25 x 80 stops the program.
void SetCursor(int16_t row, int16_t column);
void PrintLine(const std::string& text);

// Indexed PNG pictures of the graphics surface, through the DAC of the
// moment, and the text screen as plain text.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace platform {

// Writes the 640 x 480 index buffer as an 8-bit paletted PNG whose 16
// entries are the DAC levels (6-bit level L stored as (L * 255 + 31) / 63).
// Returns false (and says why on stderr) when the file cannot be written.
bool WriteScreenPng(const std::string& path, const std::array<uint8_t, 640 * 480>& pixels,
                    const std::array<std::array<uint8_t, 3>, 16>& dac);

// The 25 rows of the text screen, trailing blanks removed, one per line.
std::string TextScreenAsText();

// The text screen for a terminal: with ANSI colours when ansi is true.
std::string TextScreenForTerminal(bool ansi);

}  // namespace platform

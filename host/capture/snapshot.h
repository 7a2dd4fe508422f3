// Pictures of what the program shows: indexed PNGs of a 640 x 480 frame
// through its 16 colours, and the text screen as plain or coloured text.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "host/display/frame.h"
#include "platform/screen_state.h"

namespace host {

// Writes the 640 x 480 indices as an 8-bit paletted PNG of 16 entries, the
// palette's 6-bit levels in 8 bits by the rule of Level8. Returns false,
// with the reason in `error`, when the file cannot be written (and leaves
// no part of it behind).
bool WriteFramePng(const std::string& path, const std::array<uint8_t, kFrameWidth * kFrameHeight>& pixels,
                   const DacLevels& palette, std::string& error);

// The same PNG in memory (empty when it cannot be encoded).
std::vector<uint8_t> EncodeFramePng(const std::array<uint8_t, kFrameWidth * kFrameHeight>& pixels,
                                    const DacLevels& palette);

// The screen's graphics surface through its DAC.
bool WriteScreenPng(const std::string& path, const platform::ScreenState& screen, std::string& error);

// The 25 rows of the screen's text screen, trailing blanks removed, one per
// line.
std::string TextScreenAsText(const platform::ScreenState& screen);

// The same rows in a file (none left behind when it cannot be written).
bool WriteTextScreenFile(const std::string& path, const platform::ScreenState& screen, std::string& error);

// The text screen for a terminal: with ANSI colours when ansi is true.
std::string TextScreenForTerminal(const platform::ScreenState& screen, bool ansi);

// A new file name in folder for a screenshot taken at local time `when`:
// mk3-YYYYMMDD-HHMMSS.png (or the extension and start of the name given),
// with -2, -3... when that name is taken.
std::string NextScreenshotPath(const std::string& folder, std::time_t when, const std::string& extension = ".png",
                               const std::string& prefix = "mk3-");

}  // namespace host

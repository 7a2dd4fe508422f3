// The picture a display shows: the platform's screen state turned into
// the screen's colour indices and the 16 colours they are shown through, in
// the graphics mode or the text mode, with the arrow pointer over it. The
// window, the web page, the screenshots and the snapshots all take their
// colours from here, so a screenshot holds exactly what was shown.
#pragma once
#include <array>
#include <cstdint>

#include "platform/graphics.h"
#include "platform/screen_state.h"

namespace host {

// The screen's size, the platform's: a frame is the whole screen.
inline constexpr int kFrameWidth = ScreenWidth;
inline constexpr int kFrameHeight = ScreenHeight;

// 16 colours of 6-bit DAC levels: the platform's one type for them.
using platform::DacLevels;

// The colours of the text mode, 6-bit levels: the standard ones.
inline constexpr const DacLevels& kTextModePalette = platform::StandardColours;

// A 6-bit DAC level as an 8-bit colour level: (L * 255 + 31) / 63.
inline uint8_t Level8(uint8_t level) { return static_cast<uint8_t>(((level & 63u) * 255u + 31u) / 63u); }

// A copy of everything a frame is made from.
struct FrameSource {
    int16_t mode = 0;  // TextMode or GraphicsMode
    std::array<uint8_t, kFrameWidth * kFrameHeight> pixels{};
    DacLevels dac{};
    std::array<platform::TextCell, 25 * 80> cells{};
    bool pointer_visible = false;
};

// The screen state of the moment, with the pointer shown or not. Only what
// the mode shows is copied.
void CaptureFrameSource(const platform::ScreenState& screen, bool pointer_visible, FrameSource& source);

struct Frame {
    std::array<uint8_t, kFrameWidth * kFrameHeight> pixels{};
    DacLevels palette{};
};

// The frame of a source, with the arrow's tip at (pointer_x, pointer_y)
// when the pointer is visible.
void ComposeFrame(const FrameSource& source, int pointer_x, int pointer_y, Frame& out);

// The 16 colours as 0xAARRGGBB, opaque.
std::array<uint32_t, 16> FrameColours(const DacLevels& palette);

// The smallest box holding every pixel that looks different in two frames
// (another colour index, or an index whose colour changed), as x0, y0
// (inclusive) and x1, y1 (exclusive); false when they look the same.
bool ChangedBox(const Frame& before, const Frame& after, int& x0, int& y0, int& x1, int& y1);

}  // namespace host

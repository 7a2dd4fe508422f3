// The platform's own picture of the display: the index buffer, the DAC and
// the text screen. Every backend presents from here; only platform/ sees it.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct TextCell {
    uint8_t ch = ' ';
    uint8_t foreground = 7;
    uint8_t background = 0;
};

// The standard 16 colours as 6-bit levels: what the DAC holds after a mode
// set, the same in the graphics mode and the text mode.
using DacLevels = std::array<std::array<uint8_t, 3>, 16>;
inline constexpr DacLevels StandardColours = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

struct ScreenState {
    int16_t mode = 0;  // TextMode or GraphicsMode
    std::array<uint8_t, 640 * 480> pixels{};
    DacLevels dac{};  // 6-bit levels

    std::array<TextCell, 25 * 80> cells{};
    int16_t cursor_row = 1;     // 1..25
    int16_t cursor_column = 1;  // 1..80
    uint8_t text_foreground = 7;
    uint8_t text_background = 0;

    // Bumped on every change a viewer could see, so a backend knows when
    // to present.
    uint64_t generation = 0;
};

ScreenState& Screen();

inline uint8_t PixelAt(int x, int y) { return Screen().pixels[y * 640 + x]; }

}  // namespace platform

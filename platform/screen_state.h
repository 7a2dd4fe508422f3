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

struct ScreenState {
    int16_t mode = 0;  // TextMode or GraphicsMode
    std::array<uint8_t, 640 * 480> pixels{};
    std::array<std::array<uint8_t, 3>, 16> dac{};  // 6-bit levels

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

/*
 * Makes a displayed picture in two steps: what the current mode shows is copied out of the screen
 * state, then a frame of colour indices and its palette is built from that copy, the arrow drawn
 * last. CaptureFrameSource must therefore fill a source before ComposeFrame reads it. Composed
 * frames can then be compared for the area that changed, and their palettes turned into 32-bit
 * colours.
 */
#include "host/display/frame.h"

#include <algorithm>
#include <cstddef>

#include "console_font.h"
#include "host/display/pointer_arrow.h"
#include "platform/graphics.h"

namespace host {

namespace {
// The text area is 640 x 400, centred in the 640 x 480 frame.
constexpr int kTextTop = (kFrameHeight - 25 * 16) / 2;
}  // namespace

// The other mode's fields keep what an earlier capture left there, so a reader must go by mode.
void CaptureFrameSource(const platform::ScreenState& screen, bool pointer_visible, FrameSource& source) {
    source.mode = screen.mode;
    if (screen.mode == GraphicsMode) {
        source.pixels = screen.pixels;
        source.dac = screen.dac;
    } else {
        source.cells = screen.cells;
    }
    source.pointer_visible = pointer_visible;
}

// A visible pointer needs coordinates of 0 or more, as the arrow is clipped only at the right and
// bottom edges.
void ComposeFrame(const FrameSource& source, int pointer_x, int pointer_y, Frame& out) {
    if (source.mode == GraphicsMode) {
        out.pixels = source.pixels;
        out.palette = source.dac;
    } else {
        out.palette = kTextModePalette;
        // The text fills rows 40 to 439 only; without this the bands above and below would keep
        // the pixels of out's previous frame.
        std::fill(out.pixels.begin(), out.pixels.end(), uint8_t{0});
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const platform::TextCell& cell = source.cells[row * 80 + column];
                const uint8_t fg = cell.foreground & 15;
                // Backgrounds have three bits: 12 shows as 4.
                const uint8_t bg = cell.background & 7;
                const auto& glyph = kConsoleFont[cell.ch];
                for (int r = 0; r < 16; ++r) {
                    uint8_t* line = &out.pixels[(kTextTop + row * 16 + r) * kFrameWidth + column * 8];
                    const unsigned bits = glyph[r];
                    // The highest bit is the leftmost pixel, so 0xC0 lights the first two.
                    for (int b = 0; b < 8; ++b) line[b] = (bits & (0x80u >> b)) != 0 ? fg : bg;
                }
            }
        }
    }
    if (!source.pointer_visible) return;
    for (int r = 0; r < kPointerHeight && pointer_y + r < kFrameHeight; ++r) {
        for (int c = 0; c < kPointerWidth && pointer_x + c < kFrameWidth; ++c) {
            const char p = kPointerShape[r][c];
            // Any other character of the shape leaves the picture showing through.
            if (p == '#') out.pixels[(pointer_y + r) * kFrameWidth + pointer_x + c] = 0;
            if (p == '.') out.pixels[(pointer_y + r) * kFrameWidth + pointer_x + c] = 15;
        }
    }
}

std::array<uint32_t, 16> FrameColours(const DacLevels& palette) {
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        // Levels 63, 0, 32 give 0xFFFF0082.
        colours[i] = 0xFF000000u | uint32_t{Level8(palette[i][0])} << 16 | uint32_t{Level8(palette[i][1])} << 8 |
                     Level8(palette[i][2]);
    }
    return colours;
}

// When nothing differs the box is left inside out (640, 480, 0, 0), so use it only on true.
bool ChangedBox(const Frame& before, const Frame& after, int& x0, int& y0, int& x1, int& y1) {
    x0 = kFrameWidth;
    y0 = kFrameHeight;
    x1 = 0;
    y1 = 0;
    // The colour indices whose colour changed: a palette animation changes
    // the pixels of a few colours only.
    unsigned recoloured = 0;
    for (int i = 0; i < 16; ++i) {
        if (before.palette[i] != after.palette[i]) recoloured |= 1u << i;
    }
    // Testing b's index is enough, since a equals b by then.
    const auto differ = [recoloured](uint8_t a, uint8_t b) { return a != b || ((recoloured >> (b & 15)) & 1u) != 0; };
    for (int y = 0; y < kFrameHeight; ++y) {
        const uint8_t* a = &before.pixels[y * kFrameWidth];
        const uint8_t* b = &after.pixels[y * kFrameWidth];
        int first = 0;
        if (recoloured == 0) {
            if (std::equal(a, a + kFrameWidth, b)) continue;
        } else {
            while (first < kFrameWidth && !differ(a[first], b[first])) ++first;
            if (first == kFrameWidth) continue;
        }
        while (!differ(a[first], b[first])) ++first;
        // Neither scan needs a bound, because the row is known to hold a differing pixel.
        int last = kFrameWidth - 1;
        while (!differ(a[last], b[last])) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        // Rows 10 and 20 differing give y0 = 10 and y1 = 21.
        if (y0 == kFrameHeight) y0 = y;
        y1 = y + 1;
    }
    return y1 > 0;
}

}  // namespace host

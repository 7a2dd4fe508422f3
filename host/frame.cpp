/*
 * Builds the 640 x 480 picture of colour indices from the screen's state and draws it, enlarged by
 * a whole factor, into a 32-bit drawable. CaptureFrameSource takes what the current mode needs and
 * ComposeFrame makes the Frame from it, the pointer last. FrameColours and LayoutFor supply the
 * colours and the placing for DrawScaled, and ChangedBox finds where two frames differ.
 * ToFramePixel goes the other way, from a drawable's point to a frame's pixel.
 */
#include "host/frame.h"

#include <algorithm>

#include "console_font.h"
#include "host/pointer_arrow.h"
#include "platform/graphics.h"

namespace host {

namespace {
// The text area is 640 x 400, centred in the 640 x 480 frame.
constexpr int kTextTop = (kFrameHeight - 25 * 16) / 2;
}  // namespace

// Sets only the fields of the current mode; the others keep what an earlier capture left, so
// source.mode decides which may be read.
void CaptureFrameSource(bool pointer_visible, FrameSource& source) {
    const platform::ScreenState& screen = platform::Screen();
    source.mode = screen.mode;
    if (screen.mode == GraphicsMode) {
        source.pixels = screen.pixels;
        source.dac = screen.dac;
    } else {
        source.cells = screen.cells;
    }
    source.pointer_visible = pointer_visible;
}

void ComposeFrame(const FrameSource& source, int pointer_x, int pointer_y, Frame& out) {
    if (source.mode == GraphicsMode) {
        out.pixels = source.pixels;
        out.palette = source.dac;
    } else {
        out.palette = kTextModePalette;
        // Clears the 40 rows above and the 40 below the text, which no cell covers.
        std::fill(out.pixels.begin(), out.pixels.end(), uint8_t{0});
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const platform::TextCell& cell = source.cells[row * 80 + column];
                const uint8_t fg = cell.foreground & 15;
                const uint8_t bg = cell.background & 7;
                const auto& glyph = kConsoleFont[cell.ch];
                for (int r = 0; r < 16; ++r) {
                    uint8_t* line = &out.pixels[(kTextTop + row * 16 + r) * kFrameWidth + column * 8];
                    const unsigned bits = glyph[r];
                    for (int b = 0; b < 8; ++b) line[b] = (bits & (0x80u >> b)) != 0 ? fg : bg;
                }
            }
        }
    }
    if (!source.pointer_visible) return;
    // The bounds cut the arrow at the right and bottom edges only, so pointer_x and pointer_y must
    // not be negative.
    for (int r = 0; r < kPointerHeight && pointer_y + r < kFrameHeight; ++r) {
        for (int c = 0; c < kPointerWidth && pointer_x + c < kFrameWidth; ++c) {
            const char p = kPointerShape[r][c];
            if (p == '#') out.pixels[(pointer_y + r) * kFrameWidth + pointer_x + c] = 0;
            if (p == '.') out.pixels[(pointer_y + r) * kFrameWidth + pointer_x + c] = 15;
        }
    }
}

std::array<uint32_t, 16> FrameColours(const Palette& palette) {
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        colours[i] = 0xFF000000u | uint32_t{Level8(palette[i][0])} << 16 | uint32_t{Level8(palette[i][1])} << 8 |
                     Level8(palette[i][2]);
    }
    return colours;
}

FrameLayout LayoutFor(int drawable_width, int drawable_height) {
    FrameLayout layout;
    layout.width = drawable_width;
    layout.height = drawable_height;
    // A 1920 x 1080 drawable gives min(3, 2) = 2, then left 320 and top 60. One smaller than the
    // frame gives 0, raised to 1 because ToFramePixel and DrawScaled divide by the scale.
    layout.scale = std::max(1, std::min(drawable_width / kFrameWidth, drawable_height / kFrameHeight));
    layout.left = std::max(0, (drawable_width - kFrameWidth * layout.scale) / 2);
    layout.top = std::max(0, (drawable_height - kFrameHeight * layout.scale) / 2);
    return layout;
}

void ToFramePixel(const FrameLayout& layout, int x, int y, int16_t& frame_x, int16_t& frame_y) {
    // Floor division, so that points left of or above the frame clamp to 0.
    const auto frame = [&](int v, int origin, int limit) {
        const int d = v - origin;
        const int f = d >= 0 ? d / layout.scale : -1;
        return static_cast<int16_t>(std::clamp(f, 0, limit - 1));
    };
    frame_x = frame(x, layout.left, kFrameWidth);
    frame_y = frame(y, layout.top, kFrameHeight);
}

// The box is half-open: a single changed pixel at (5, 7) gives 5, 7, 6, 8. Palettes are not
// compared, and equal pixels leave y1 at 0, which returns false.
bool ChangedBox(const Frame& before, const Frame& after, int& x0, int& y0, int& x1, int& y1) {
    x0 = kFrameWidth;
    y0 = kFrameHeight;
    x1 = 0;
    y1 = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
        const uint8_t* a = &before.pixels[y * kFrameWidth];
        const uint8_t* b = &after.pixels[y * kFrameWidth];
        if (std::equal(a, a + kFrameWidth, b)) continue;
        // The rows are known to differ, so both searches stop inside them without a bound.
        int first = 0;
        while (a[first] == b[first]) ++first;
        int last = kFrameWidth - 1;
        while (a[last] == b[last]) --last;
        x0 = std::min(x0, first);
        x1 = std::max(x1, last + 1);
        if (y0 == kFrameHeight) y0 = y;
        y1 = y + 1;
    }
    return y1 > 0;
}

void DrawScaled(const Frame& frame, const std::array<uint32_t, 16>& colours, const FrameLayout& layout,
                uint32_t* pixels, int pitch, int x0, int y0, int x1, int y1) {
    const int s = layout.scale;
    // What lies outside the drawable (a frame larger than a small screen)
    // is left out.
    x1 = std::min(x1, (layout.width - layout.left) / s);
    y1 = std::min(y1, (layout.height - layout.top) / s);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* in = &frame.pixels[y * kFrameWidth];
        // The pitch counts bytes, hence the step through uint8_t; left counts pixels and is added
        // after the cast back.
        auto* first_row =
            reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + (layout.top + y * s) * pitch) +
            layout.left;
        for (int x = x0; x < x1; ++x) {
            const uint32_t c = colours[in[x] & 15];
            for (int k = 0; k < s; ++k) first_row[x * s + k] = c;
        }
        for (int r = 1; r < s; ++r) {
            auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(first_row) + r * pitch);
            std::copy(first_row + x0 * s, first_row + x1 * s, row + x0 * s);
        }
    }
}

}  // namespace host

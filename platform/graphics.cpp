// The graphics surface: pixels, lines, boxes, circles and block puts.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/period_costs.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"
#include "platform/run_events.h"
#include "platform/screen_state.h"

namespace {

using platform::Screen;

// Where DrawLineTo starts. The drawing calls move it to their last given point without clipping,
// so it may lie off the screen; GetPixel leaves it alone.
Point current_point{0, 0};

// Colour arguments: the low byte, with everything above 15 drawn as 15.
uint8_t ColourOf(int16_t colour) {
    // So 16 and -1 (low byte 255) both draw as 15, while 256 draws as 0.
    int c = colour & 0xFF;
    return static_cast<uint8_t>(c > 15 ? 15 : c);
}

bool OnScreen(int x, int y) { return x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight; }

// Does no range check: callers must clip or ask OnScreen first, or the index leaves the pixel
// array or lands in another row.
void Plot(int x, int y, uint8_t c) {
    platform::ScreenState& s = Screen();
    s.pixels[y * ScreenWidth + x] = c;
}

void RequireGraphics() {
    if (Screen().mode != GraphicsMode) FatalError("Illegal function call");
}

// Marks the screen as altered, once per call rather than per pixel. SetPixel skips it when the
// pixel is off the screen.
void Changed() { ++Screen().generation; }

// The line rule: drawn from the end with the smaller x; a minor step comes
// as soon as the exact line is a quarter pixel past the current row or
// column. Pixels off the screen are skipped, and the pattern starts at the
// first pixel that lands on the screen, so a cut line draws its visible
// part as if it began there. Returns how many pixels of the screen it
// stepped over.
int RasterLine(int x1, int y1, int x2, int y2, uint8_t c, uint16_t style) {
    // Rounding is not symmetric, so a fixed direction makes a slanted line cover the same pixels
    // whichever end is given first. The pattern therefore runs from the left end; a vertical line
    // keeps the order given.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if ((x2 < 0) || (x1 >= ScreenWidth) || (std::max(y1, y2) < 0) || (std::min(y1, y2) >= ScreenHeight)) return 0;
    int x = x1, y = y1;
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const int sy = y2 >= y1 ? 1 : -1;
    int k = 0;  // pattern position, counted from the first visible pixel
    auto pixel = [&](int px, int py) {
        if (!OnScreen(px, py)) return;
        // The highest style bit belongs to the first visible pixel, and the pattern repeats every
        // 16. k also advances over gaps, so the returned count includes pixels the pattern left
        // undrawn.
        if (style & (0x8000u >> (k % 16))) Plot(px, py, c);
        ++k;
    };
    if (dx == 0) {
        for (int i = 0; i <= dy; ++i, y += sy) pixel(x, y);
    } else if (dy < dx) {
        // e is the error scaled by 4 to stay in integers; zero or more means the next column is at
        // least a quarter pixel past the current row. For dx = 8, dy = 2 it starts at 0, so the
        // row steps at once: column 0 is on row 0, columns 1 to 4 on row 1, columns 5 to 8 on row
        // 2.
        int e = 4 * dy - dx;
        for (int i = 0; i <= dx; ++i) {
            pixel(x, y);
            if (e < 0) {
                e += 4 * dy;
            } else {
                e += 4 * (dy - dx);
                y += sy;
            }
            ++x;
        }
    } else {
        // The same rule with the axes exchanged. An exact diagonal also comes here: e starts
        // positive and gains 0 each time, so x steps on every row.
        int e = 4 * dx - dy;
        for (int i = 0; i <= dy; ++i) {
            pixel(x, y);
            if (e < 0) {
                e += 4 * dx;
            } else {
                e += 4 * (dx - dy);
                ++x;
            }
            y += sy;
        }
    }
    return k;
}

}  // namespace

Point CurrentPoint() { return current_point; }

void SetScreenMode(int16_t mode) {
    PollPoint();
    platform::ScreenState& s = Screen();
    // Going to graphics also restores the standard palette, which ClearScreen does not. Any other
    // mode value selects text, and that branch leaves the pixels and the current point untouched.
    if (mode == GraphicsMode) {
        s.mode = GraphicsMode;
        s.pixels.fill(0);
        s.dac = platform::StandardColours;
        current_point = {320, 240};
        platform::Trace("mode graphics");
    } else {
        s.mode = TextMode;
        for (platform::TextCell& cell : s.cells) cell = platform::TextCell{};
        s.cursor_row = 1;
        s.cursor_column = 1;
        s.text_foreground = 7;
        s.text_background = 0;
        platform::Trace("mode text");
    }
    Changed();
}

void ClearScreen() {
    PollPoint();
    platform::ScreenState& s = Screen();
    if (s.mode == GraphicsMode) {
        s.pixels.fill(0);
        current_point = {320, 240};
        platform::ChargePeriod(platform::PeriodOp::kFill, ScreenWidth * ScreenHeight);
    } else {
        // Blanks take the text colours now in force, whereas SetScreenMode puts them back to 7 on
        // 0.
        for (platform::TextCell& cell : s.cells) cell = platform::TextCell{' ', s.text_foreground, s.text_background};
        s.cursor_row = 1;
        s.cursor_column = 1;
    }
    Changed();
}

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t style) {
    PollPoint();
    RequireGraphics();
    // The cast keeps the bit pattern, so a style of -1 is 0xFFFF, a solid line.
    const int stepped = RasterLine(x1, y1, x2, y2, ColourOf(colour), static_cast<uint16_t>(style));
    platform::ChargePeriod(platform::PeriodOp::kLine, stepped);
    current_point = {x2, y2};
    Changed();
}

void DrawLineTo(int16_t x2, int16_t y2, int16_t colour, int16_t style) {
    Point from = current_point;
    DrawLine(from.x, from.y, x2, y2, colour, style);
}

void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    PollPoint();
    RequireGraphics();
    const uint8_t c = ColourOf(colour);
    // The corners may come in any order. Each side includes both its ends, so corners are counted
    // twice in the charge: a visible box from (0,0) to (9,4) steps over 10 + 5 + 10 + 5 = 30
    // pixels, though it covers 26.
    int stepped = RasterLine(x1, y1, x2, y1, c, 0xFFFF);
    stepped += RasterLine(x2, y1, x2, y2, c, 0xFFFF);
    stepped += RasterLine(x1, y2, x2, y2, c, 0xFFFF);
    stepped += RasterLine(x1, y1, x1, y2, c, 0xFFFF);
    platform::ChargePeriod(platform::PeriodOp::kBox, stepped);
    current_point = {x2, y2};
    Changed();
}

void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour) {
    PollPoint();
    RequireGraphics();
    const uint8_t c = ColourOf(colour);
    // Sorting and clipping here is what allows Plot without a test per pixel: x from -5 to 3
    // becomes columns 0 to 3. A box wholly off the screen ends with left above right or top above
    // bottom, so the loops do nothing.
    int left = std::max(0, static_cast<int>(std::min(x1, x2)));
    int right = std::min(ScreenWidth - 1, static_cast<int>(std::max(x1, x2)));
    int top = std::max(0, static_cast<int>(std::min(y1, y2)));
    int bottom = std::min(ScreenHeight - 1, static_cast<int>(std::max(y1, y2)));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) Plot(x, y, c);
    if (right >= left && bottom >= top)
        platform::ChargePeriod(platform::PeriodOp::kFill, (right - left + 1) * (bottom - top + 1));
    else
        platform::ChargePeriod(platform::PeriodOp::kFill);
    current_point = {x2, y2};
    Changed();
}

void SetPixel(int16_t x, int16_t y, int16_t colour) {
    PollPoint();
    RequireGraphics();
    platform::ChargePeriod(platform::PeriodOp::kPixelSet);
    if (OnScreen(x, y)) {
        Plot(x, y, ColourOf(colour));
        Changed();
    }
    current_point = {x, y};
}

int16_t GetPixel(int16_t x, int16_t y) {
    PollPoint();
    RequireGraphics();
    platform::ChargePeriod(platform::PeriodOp::kPixelRead);
    // Off the screen the answer is -1, which no colour uses, and the read has been charged all the
    // same.
    if (!OnScreen(x, y)) return -1;
    return platform::PixelAt(x, y);
}

void DrawCircle(int16_t cx, int16_t cy, double radius, int16_t colour) {
    PollPoint();
    RequireGraphics();
    const double rounded = std::nearbyint(radius);  // ties to even
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(rounded >= 0 && rounded <= 32767)) FatalError("Illegal function call");
    const uint8_t c = ColourOf(colour);
    // Walks one eighth of the circle in integers, from (radius, 0) until y reaches x, and mirrors
    // each step eight ways; the sign of d decides whether x moves inward. Radius 3 visits (3,0),
    // (3,1) and (2,2).
    int x = static_cast<int>(rounded), y = 0, d = 1 - x;
    auto plot = [&](int px, int py) {
        if (OnScreen(px, py)) Plot(px, py, c);
    };
    int points = 0;
    for (;;) {
        // Counts all eight mirrored points, even when they coincide or fall off the screen, unlike
        // the line count. Radius 3 is charged 24 points, and radius 0 still 8.
        points += 8;
        plot(cx + x, cy + y);
        plot(cx - x, cy + y);
        plot(cx + x, cy - y);
        plot(cx - x, cy - y);
        plot(cx + y, cy + x);
        plot(cx - y, cy + x);
        plot(cx + y, cy - x);
        plot(cx - y, cy - x);
        if (y >= x) break;
        if (d < 0) {
            d += 2 * y + 3;
        } else {
            d += 2 * (y - x) + 5;
            --x;
        }
        ++y;
    }
    platform::ChargePeriod(platform::PeriodOp::kCircle, points);
    current_point = {cx, cy};
    Changed();
}

void PutBlock(int16_t x, int16_t y, std::span<const int16_t> block, int16_t action) {
    PollPoint();
    RequireGraphics();
    // The two header words must exist before they are read. All the checks come before the first
    // pixel is written, so a refused block leaves the screen as it was.
    if (block.size() < 2) FatalError("Image block larger than its store");
    const int w = block[0], h = block[1];
    if (w < 1 || w > ScreenWidth || h < 1 || h > ScreenHeight) FatalError("Illegal function call");
    const int bytes_per_plane = (w + 7) / 8;
    // Two header words, then for each row four planes of whole bytes, two bytes to a word. A block
    // 10 wide and 3 high has 2 bytes per plane row and needs 2 + 2 * 3 * 2 = 14 words.
    const size_t words = 2 + static_cast<size_t>(bytes_per_plane) * h * 2;
    if (words > block.size()) FatalError("Image block larger than its store");
    // Blocks are not clipped: one that would reach even a pixel past an edge is a fatal error.
    if (x < 0 || y < 0 || x + w - 1 > ScreenWidth - 1 || y + h - 1 > ScreenHeight - 1)
        FatalError("Illegal function call");
    if (action < PutPset || action > PutXor) FatalError("Illegal function call");
    auto byte_at = [&](size_t k) -> uint8_t {  // byte k of the block, low byte of each word first
        uint16_t word = static_cast<uint16_t>(block[k / 2]);
        return static_cast<uint8_t>((k & 1) ? word >> 8 : word & 0xFF);
    };
    for (int j = 0; j < h; ++j) {
        // The 4 skips the header bytes. With 2 bytes per plane row, row 1 starts at byte 4 + 8 =
        // 12.
        const size_t row = 4 + static_cast<size_t>(j) * 4 * bytes_per_plane;
        for (int i = 0; i < w; ++i) {
            const int mask = 0x80 >> (i % 8);
            uint8_t b = 0;
            // Gathers the pixel's bit from each plane, plane 0 giving the lowest bit. Bits set in
            // planes 0 and 2 make colour 5. The leftmost pixel is the top bit of its byte.
            for (int plane = 0; plane < 4; ++plane)
                if (byte_at(row + plane * bytes_per_plane + i / 8) & mask) b |= 1 << plane;
            uint8_t& s = Screen().pixels[(y + j) * ScreenWidth + (x + i)];
            switch (action) {
                case PutPset: s = b; break;
                // 15 - b inverts the four colour bits, so 5 becomes 10.
                case PutPreset: s = 15 - b; break;
                case PutAnd: s = s & b; break;
                case PutOr: s = s | b; break;
                case PutXor: s = s ^ b; break;
            }
        }
    }
    platform::ChargePeriod(platform::PeriodOp::kBlockPut, static_cast<uint64_t>(4) * bytes_per_plane * h);
    current_point = {x, y};
    Changed();
}

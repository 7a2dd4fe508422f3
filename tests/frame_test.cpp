// The frame composer: colours, the text mode, the arrow, the changed box.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/display/frame.h"
#include "host/display/frame_layout.h"
#include "platform/graphics.h"

namespace {

TEST(Frame, LevelsTakeTheSnapshotRule) {
    const std::pair<int, int> levels[] = {{0, 0}, {1, 4}, {21, 85}, {42, 170}, {62, 251}, {63, 255}, {64 + 63, 255}};
    for (auto [six, eight] : levels) EXPECT_EQ(host::Level8(static_cast<uint8_t>(six)), eight) << six;
    EXPECT_EQ(host::FrameColours(host::kTextModePalette)[9], 0xFF5555FFu);
}

TEST(Frame, TextModeDrawsCellsInTheTextColoursAndTheArrowOnTop) {
    host::FrameSource source;
    source.mode = TextMode;
    // Row 0: a full block in bright white on blue; the rest blank.
    source.cells[0] = platform::TextCell{219, 15, 1};
    source.pointer_visible = true;
    host::Frame frame;
    host::ComposeFrame(source, 600, 470, frame);
    EXPECT_EQ(frame.palette, host::kTextModePalette);
    // The text area starts 40 rows down: above it, black.
    EXPECT_EQ(frame.pixels[39 * 640 + 3], 0);
    EXPECT_EQ(frame.pixels[(40 + 8) * 640 + 3], 15);  // inside the block
    EXPECT_EQ(frame.pixels[(40 + 8) * 640 + 12], 0);  // a blank cell's background
    // The arrow: its tip is outline (0), inside it colour 15, clipped at the edge.
    EXPECT_EQ(frame.pixels[470 * 640 + 600], 0);
    EXPECT_EQ(frame.pixels[473 * 640 + 601], 15);
    EXPECT_EQ(frame.pixels[479 * 640 + 639], 0);

    source.mode = GraphicsMode;
    source.pixels.fill(9);
    source.dac[9] = {1, 2, 3};
    source.pointer_visible = false;
    host::ComposeFrame(source, 600, 470, frame);
    EXPECT_EQ(frame.pixels[470 * 640 + 600], 9);
    EXPECT_EQ(frame.palette[9], (std::array<uint8_t, 3>{1, 2, 3}));
}

TEST(Frame, AChangedBoxDrawsWhatAWholeFrameWould) {
    host::Frame before, after;
    int x0, y0, x1, y1;
    EXPECT_FALSE(host::ChangedBox(before, after, x0, y0, x1, y1));
    for (int i = 0; i < 640 * 480; ++i)
        before.pixels[i] = after.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
    after.pixels[10 * 640 + 600] = 3;
    after.pixels[20 * 640 + 5] = 4;
    ASSERT_TRUE(host::ChangedBox(before, after, x0, y0, x1, y1));
    EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}), (std::array<int, 4>{5, 10, 601, 21}));
    // A new colour for an index changes the pixels of that index only.
    host::Frame plain, recoloured;
    for (int y = 30; y < 40; ++y) {
        for (int x = 100; x < 120; ++x) plain.pixels[y * 640 + x] = 9;
    }
    recoloured = plain;
    recoloured.palette[9] = {1, 2, 3};
    int r[4];
    ASSERT_TRUE(host::ChangedBox(plain, recoloured, r[0], r[1], r[2], r[3]));
    EXPECT_EQ((std::array<int, 4>{r[0], r[1], r[2], r[3]}), (std::array<int, 4>{100, 30, 120, 40}));
    recoloured.palette[9] = plain.palette[9];
    recoloured.palette[5] = {1, 2, 3};
    EXPECT_FALSE(host::ChangedBox(plain, recoloured, r[0], r[1], r[2], r[3]));

    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | uint32_t(i * 17) << 16 | uint32_t(255 - i * 17) << 8 | i;
    for (auto [w, h] : {std::pair{1366, 768}, {1400, 1100}, {1280, 960}}) {
        const host::FrameScaler scaler(host::LayoutFor(w, h));
        const host::FrameLayout& l = scaler.layout();
        std::vector<uint32_t> whole(w * h, 0xDEADBEEF), updated(w * h, 0xDEADBEEF);
        scaler.Draw(after, colours, whole.data(), w * 4, 0, 0, 640, 480);
        scaler.Draw(before, colours, updated.data(), w * 4, 0, 0, 640, 480);
        const host::FrameScaler::Box box = scaler.Draw(after, colours, updated.data(), w * 4, x0, y0, x1, y1);
        EXPECT_EQ(box, scaler.Touched(x0, y0, x1, y1));
        EXPECT_TRUE(whole == updated) << w << " x " << h;
        // The border is not drawn; the picture's corners are.
        if (l.left > 0 || l.top > 0) {
            EXPECT_EQ(whole[0], 0xDEADBEEFu);
        }
        EXPECT_EQ(whole[l.top * w + l.left], colours[after.pixels[0]]);
        // Only the box changed.
        std::vector<uint32_t> untouched(w * h, 0xDEADBEEF);
        scaler.Draw(after, colours, untouched.data(), w * 4, x0, y0, x1, y1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                if (!inside) {
                    ASSERT_EQ(untouched[y * w + x], 0xDEADBEEFu) << x << ", " << y;
                }
            }
        }
        // The pixel holding the centre of (5, 20) is colour 4.
        EXPECT_EQ(whole[(l.top + 41 * l.picture_height / 960) * w + l.left + 11 * l.picture_width / 1280], colours[4]);
    }
}

}  // namespace

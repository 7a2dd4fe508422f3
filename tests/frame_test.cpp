// The frame composer: colours, the text mode, the layout and the scaler.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/display/frame.h"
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

TEST(Frame, LaysOutTheLargest4To3PictureCentredOrWholeNumbersOnly) {
    using host::ScaleMode;
    const struct {
        int w, h;
        ScaleMode mode;
        int left, top, pw, ph;
    } layouts[] = {
        {640, 480, ScaleMode::kFit, 0, 0, 640, 480},
        {1280, 960, ScaleMode::kFit, 0, 0, 1280, 960},
        {1366, 768, ScaleMode::kFit, 171, 0, 1024, 768},
        {1920, 1080, ScaleMode::kFit, 240, 0, 1440, 1080},
        {1000, 700, ScaleMode::kFit, 33, 0, 933, 700},
        {3840, 2160, ScaleMode::kFit, 480, 0, 2880, 2160},
        {1170, 2400, ScaleMode::kFit, 0, 761, 1170, 878},  // a phone upright
        {390, 300, ScaleMode::kFit, 0, 3, 390, 293},
        {1366, 768, ScaleMode::kInteger, 363, 144, 640, 480},
        {1920, 1080, ScaleMode::kInteger, 320, 60, 1280, 960},
        {600, 400, ScaleMode::kInteger, 33, 0, 533, 400},  // below 1 x: the fit
    };
    for (const auto& c : layouts) {
        const host::FrameLayout l = host::LayoutFor(c.w, c.h, c.mode);
        EXPECT_EQ((std::array<int, 4>{l.left, l.top, l.picture_width, l.picture_height}),
                  (std::array<int, 4>{c.left, c.top, c.pw, c.ph}))
            << c.w << " x " << c.h;
    }

    const struct {
        int uw, uh;
        ScaleMode mode;
        int w, h;
    } windows[] = {
        {1366, 768, ScaleMode::kFit, 921, 691},     {1920, 1080, ScaleMode::kFit, 1280, 960},
        {3840, 2160, ScaleMode::kFit, 2560, 1920},  {800, 600, ScaleMode::kFit, 720, 540},
        {1366, 768, ScaleMode::kInteger, 640, 480}, {600, 400, ScaleMode::kInteger, 480, 360},
    };
    for (const auto& c : windows) {
        int w = 0, h = 0;
        host::FirstWindowSize(c.uw, c.uh, c.mode, w, h);
        EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{c.w, c.h})) << c.uw << " x " << c.uh;
    }
}

// The mouse maps back through the same rule: the drawable pixel holding a
// frame pixel's centre is that frame pixel, and the border clamps.
TEST(Frame, TheMouseMapsBackThroughThePicture) {
    for (auto [w, h] : {std::pair{1366, 768}, {1000, 700}, {1400, 1100}, {1170, 2400}}) {
        const host::FrameLayout l = host::LayoutFor(w, h);
        for (int i = 0; i < 480; ++i) {
            int16_t fx = -1, fy = -1;
            host::ToFramePixel(l, l.left + (2 * i + 1) * l.picture_width / 1280,
                               l.top + (2 * i + 1) * l.picture_height / 960, fx, fy);
            ASSERT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{i, i})) << w << " x " << h;
        }
        int16_t fx = -1, fy = -1;
        host::ToFramePixel(l, 0, 0, fx, fy);
        EXPECT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{0, 0}));
        host::ToFramePixel(l, w - 1, h - 1, fx, fy);
        EXPECT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{639, 479}));
    }
}

// Sharp scaling, along one axis at every picture size up to a 4K screen's:
// at whole numbers nothing blends; between them a drawable pixel shows only
// frame pixels it lies over, each frame edge blends in at most one drawable
// pixel, and the pixel holding each frame pixel's centre is unblended.
TEST(Frame, SharpScalingBlendsOnlyAtTheEdgesAndNeverAtACentre) {
    for (int m = 641; m <= 3840; ++m) {
        host::FrameLayout layout;
        layout.width = layout.picture_width = m;
        const host::FrameScaler scaler(layout);
        const host::FrameScaler::Axis& axis = scaler.columns();
        int blended_at_edge[640] = {};
        for (int p = 0; p < m; ++p) {
            const int lo = p * 640 / m, hi = ((p + 1) * 640 - 1) / m;
            ASSERT_TRUE(axis.first[p] >= lo && axis.second[p] <= hi && axis.second[p] - axis.first[p] <= 1)
                << m << ": pixel " << p;
            if (axis.weight[p] != 0) {
                ASSERT_LE(++blended_at_edge[axis.first[p]], 1) << m << ": pixel " << p;
            }
        }
        if (m % 640 == 0) {
            for (int p = 0; p < m; ++p) ASSERT_EQ(axis.weight[p], 0) << m << ": pixel " << p;
        }
        for (int i = 0; i < 640; ++i) {
            // The centre at (i + 1/2) m / 640; on a pixel edge both pixels.
            const int twice = (2 * i + 1) * m;
            for (int p : {twice / 1280, (twice - 1) / 1280}) {
                ASSERT_TRUE(axis.first[p] == i && axis.weight[p] == 0) << m << ": frame pixel " << i;
            }
        }
    }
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

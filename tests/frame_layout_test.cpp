// The layout rule: the picture's place in a drawable, the sharp scaler and
// the mapping of the mouse back to frame pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "host/display/frame_layout.h"

namespace {

TEST(FrameLayout, LaysOutTheLargest4To3PictureCentredOrWholeNumbersOnly) {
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
TEST(FrameLayout, TheMouseMapsBackThroughThePicture) {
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
TEST(FrameLayout, SharpScalingBlendsOnlyAtTheEdgesAndNeverAtACentre) {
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

}  // namespace

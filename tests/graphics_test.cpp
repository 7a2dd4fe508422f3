// The drawing contract, pixel for pixel: small cases drawn out by hand,
// properties of the larger ones, and the line rule in closed form.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen_state.h"
#include "support/block_files.h"
#include "support/line_rule.h"
#include "support/test_support.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using Lines = testing_support::InProcessRun;
using Colours = testing_support::InProcessRun;
using Pixels = testing_support::InProcessRun;
using Boxes = testing_support::InProcessRun;
using Circles = testing_support::InProcessRun;
using Blocks = testing_support::InProcessRun;
using ScreenMode = testing_support::InProcessRun;

using PixelSet = std::set<std::pair<int, int>>;

PixelSet SetPixels() {
    PixelSet out;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (platform::PixelAt(x, y) != 0) out.insert({x, y});
    return out;
}

PixelSet OnScreen(const std::vector<std::pair<int, int>>& pixels, int dx = 0, int dy = 0) {
    PixelSet out;
    for (auto [x, y] : pixels)
        if (x + dx >= 0 && x + dx < 640 && y + dy >= 0 && y + dy < 480) out.insert({x + dx, y + dy});
    return out;
}

// A small drawing: '#' where a pixel is set, the top left character at
// (x, y).
PixelSet Drawing(int x, int y, const std::vector<std::string>& rows) {
    PixelSet out;
    for (size_t j = 0; j < rows.size(); ++j)
        for (size_t i = 0; i < rows[j].size(); ++i)
            if (rows[j][i] == '#') out.insert({x + static_cast<int>(i), y + static_cast<int>(j)});
    return out;
}

TEST_F(Lines, SmallLinesPixelByPixel) {
    const struct Case {
        int x1, y1, x2, y2;
        PixelSet pixels;
    } cases[] = {
        {3, 4, 3, 4, Drawing(3, 4, {"#"})},
        {10, 5, 7, 5, Drawing(7, 5, {"####"})},
        {2, 3, 2, 0, Drawing(2, 0, {"#", "#", "#", "#"})},
        {0, 0, 4, 4, Drawing(0, 0, {"#....", ".#...", "..#..", "...#.", "....#"})},
        {4, 0, 0, 4, Drawing(0, 0, {"....#", "...#.", "..#..", ".#...", "#...."})},
        // A step is taken from a quarter of a pixel on.
        {0, 0, 4, 1, Drawing(0, 0, {"#....", ".####"})},
        {0, 0, 10, 1, Drawing(0, 0, {"###........", "...########"})},
        {0, 0, 8, 3, Drawing(0, 0, {"#........", ".###.....", "....##...", "......###"})},
        // Drawn from the left end, whichever end comes first.
        {8, 3, 0, 0, Drawing(0, 0, {"#........", ".###.....", "....##...", "......###"})},
        {0, 3, 8, 0, Drawing(0, 0, {"......###", "....##...", ".###.....", "#........"})},
        {0, 0, 1, 4, Drawing(0, 0, {"#.", ".#", ".#", ".#", ".#"})},
        {1, 0, 0, 4, Drawing(0, 0, {".#", ".#", ".#", ".#", "#."})},
    };
    for (const Case& c : cases) {
        ClearScreen();
        DrawLine(c.x1, c.y1, c.x2, c.y2, 9, -1);
        EXPECT_EQ(SetPixels(), c.pixels) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
        EXPECT_EQ(CurrentPoint().x, c.x2);
        EXPECT_EQ(CurrentPoint().y, c.y2);
    }
}

// Lines from the middle of the screen in every direction, short and long:
// the closed form of the rule (tests/support/line_rule.h), the same pixels
// drawn from either end, and the mirror image top to bottom drawn by the
// mirrored line.
TEST_F(Lines, MatchTheClosedFormInEveryDirection) {
    std::vector<std::pair<int, int>> ends;
    for (int r : {1, 3, 40})
        for (int d = -r; d < r; ++d) ends.insert(ends.end(), {{d, -r}, {r, d}, {-d, r}, {-r, -d}});
    const int x1 = 320, y1 = 240;
    for (auto [dx, dy] : ends) {
        const int x2 = x1 + dx, y2 = y1 + dy;
        SCOPED_TRACE(testing::Message() << "to " << dx << "," << dy);
        ClearScreen();
        DrawLine(x1, y1, x2, y2, 9, -1);
        const PixelSet drawn = SetPixels();
        EXPECT_EQ(drawn, OnScreen(testing_support::QuarterPixelLine(x1, y1, x2, y2)));
        ClearScreen();
        DrawLine(x2, y2, x1, y1, 9, -1);
        EXPECT_EQ(SetPixels(), drawn) << "drawn from the other end";
        ClearScreen();
        DrawLine(x1, 479 - y1, x2, 479 - y2, 9, -1);
        PixelSet mirrored;
        for (auto [x, y] : drawn) mirrored.insert({x, 479 - y});
        EXPECT_EQ(SetPixels(), mirrored) << "mirrored top to bottom";
    }
}

// A line that leaves the screen draws the part of it that is on the
// screen, nothing wrapped onto another row or column.
TEST_F(Lines, OffScreenPartsAreTheCutPartsOfTheWholeLine) {
    const int cases[][4] = {{-30, -7, 50, 20}, {600, 470, 700, 500}, {620, -40, 660, 30}, {-5, 100, 5, 900}};
    for (const auto& c : cases) {
        ClearScreen();
        DrawLine(c[0], c[1], c[2], c[3], 9, -1);
        EXPECT_EQ(SetPixels(), OnScreen(testing_support::QuarterPixelLine(c[0], c[1], c[2], c[3])))
            << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
    }
}

TEST_F(Lines, StylePatternStartsAtTheLeftEndOfEveryLine) {
    struct Case {
        int x1, y1, x2, y2;
        int16_t style;
        std::vector<int> xs;  // set pixels on row y1
    } cases[] = {
        {10, 5, 0, 5, static_cast<int16_t>(0x8000), {0}},
        {0, 0, 19, 0, static_cast<int16_t>(0xF000), {0, 1, 2, 3, 16, 17, 18, 19}},
        {0, 3, 15, 3, 0x00FF, {8, 9, 10, 11, 12, 13, 14, 15}},
        {0, 7, 30, 7, 0, {}},
    };
    for (const Case& c : cases) {
        testing_support::StartHeadless();
        DrawLine(c.x1, c.y1, c.x2, c.y2, 4, c.style);
        PixelSet expected;
        for (int x : c.xs) expected.insert({x, c.y1});
        EXPECT_EQ(SetPixels(), expected) << "style " << c.style;
        EXPECT_EQ(CurrentPoint().x, c.x2);
    }
    // Each call starts the pattern afresh.
    testing_support::StartHeadless();
    DrawLine(0, 0, 3, 0, 2, static_cast<int16_t>(0x8000));
    DrawLineTo(7, 0, 2, static_cast<int16_t>(0x8000));
    EXPECT_EQ(SetPixels(), (PixelSet{{0, 0}, {3, 0}}));
}

TEST_F(Lines, OffScreenPartsAreCutAndThePatternStartsAtTheFirstVisiblePixel) {
    DrawLine(-10, 2, 5, 2, 3, static_cast<int16_t>(0x8000));
    EXPECT_EQ(SetPixels(), (PixelSet{{0, 2}}));
    testing_support::StartHeadless();
    DrawLine(640, 0, 700, 0, 3, -1);
    DrawLine(-5, -5, -1, 479, 3, -1);
    EXPECT_TRUE(SetPixels().empty());
}

TEST_F(Colours, LowByteAndAbove15DrawsAs15) {
    const std::pair<int16_t, int> cases[] = {{-1, 15}, {16, 15}, {256, 0}, {7, 7}, {271, 15}, {0x103, 3}};
    for (auto [arg, drawn] : cases) {
        testing_support::StartHeadless();
        SetPixel(1, 1, 5);
        SetPixel(1, 1, arg);
        EXPECT_EQ(GetPixel(1, 1), drawn) << arg;
    }
}

TEST_F(Pixels, OffScreenAndCurrentPoint) {
    SetPixel(-1, 0, 3);
    EXPECT_EQ(CurrentPoint().x, -1);
    EXPECT_EQ(CurrentPoint().y, 0);
    EXPECT_TRUE(SetPixels().empty());
    EXPECT_EQ(GetPixel(640, 0), -1);
    EXPECT_EQ(GetPixel(0, -1), -1);
    ClearScreen();
    EXPECT_EQ(CurrentPoint().x, 320);
    EXPECT_EQ(CurrentPoint().y, 240);
}

TEST_F(Boxes, FillInEitherCornerOrderAndClipAtTheEdges) {
    FillBox(5, 5, 2, 2, 6);
    PixelSet a = SetPixels();
    testing_support::StartHeadless();
    FillBox(2, 2, 5, 5, 6);
    EXPECT_EQ(SetPixels(), a);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(CurrentPoint().x, 5);

    testing_support::StartHeadless();
    FillBox(0, 0, 640, 480, 1);
    EXPECT_EQ(SetPixels().size(), 640u * 480u);
}

TEST_F(Boxes, OutlineIsFourSolidEdges) {
    DrawBox(10, 20, 4, 15, 9);
    PixelSet expected;
    for (int x = 4; x <= 10; ++x) expected.insert({x, 15}), expected.insert({x, 20});
    for (int y = 15; y <= 20; ++y) expected.insert({4, y}), expected.insert({10, y});
    EXPECT_EQ(SetPixels(), expected);
    EXPECT_EQ(CurrentPoint().x, 4);
    EXPECT_EQ(CurrentPoint().y, 15);
    // Only the top row and left column of a box one past the screen land.
    testing_support::StartHeadless();
    DrawBox(0, 0, 640, 480, 14);
    EXPECT_EQ(GetPixel(639, 0), 14);
    EXPECT_EQ(GetPixel(0, 479), 14);
    EXPECT_EQ(GetPixel(639, 479), 0);
}

TEST_F(Circles, SmallCirclesPixelByPixel) {
    const struct Case {
        int r;
        std::vector<std::string> rows;  // from (x - r, y - r)
    } cases[] = {
        {0, {"#"}},
        {1, {".#.", "#.#", ".#."}},
        {2, {".###.", "#...#", "#...#", "#...#", ".###."}},
        {3, {"..###..", ".#...#.", "#.....#", "#.....#", "#.....#", ".#...#.", "..###.."}},
        {5,
         {"...#####...", "..#.....#..", ".#.......#.", "#.........#", "#.........#", "#.........#", "#.........#",
          "#.........#", ".#.......#.", "..#.....#..", "...#####..."}},
    };
    for (const Case& c : cases) {
        ClearScreen();
        DrawCircle(100, 100, c.r, 7);
        EXPECT_EQ(SetPixels(), Drawing(100 - c.r, 100 - c.r, c.rows)) << "radius " << c.r;
    }
}

// Larger circles: the same under every reflection through the centre,
// within half a pixel or so of the true circle, closed (every pixel touches
// two others), and, cut by the screen's edges, the on-screen part of the
// same circle drawn elsewhere.
TEST_F(Circles, SymmetricRoundClosedAndClipped) {
    for (int r : {12, 57, 200}) {
        SCOPED_TRACE(testing::Message() << "radius " << r);
        ClearScreen();
        DrawCircle(320, 240, r, 7);
        const PixelSet whole = SetPixels();
        for (auto [x, y] : whole) {
            const int u = x - 320, v = y - 240;
            for (auto [a, b] : {std::pair{-u, v}, {u, -v}, {v, u}})
                EXPECT_TRUE(whole.count({320 + a, 240 + b})) << "the mirror of " << u << "," << v;
            EXPECT_NEAR(std::hypot(u, v), r, 0.6) << u << "," << v;
            int touching = 0;
            for (int j = -1; j <= 1; ++j)
                for (int i = -1; i <= 1; ++i) touching += (i || j) && whole.count({x + i, y + j});
            EXPECT_GE(touching, 2) << u << "," << v;
        }
        for (auto [cx, cy] : {std::pair{10, 240}, {630, 5}, {320, 470}}) {
            ClearScreen();
            DrawCircle(cx, cy, r, 7);
            PixelSet expected;
            for (auto [x, y] : whole) {
                const int sx = x - 320 + cx, sy = y - 240 + cy;
                if (sx >= 0 && sx < 640 && sy >= 0 && sy < 480) expected.insert({sx, sy});
            }
            EXPECT_EQ(SetPixels(), expected) << "centred at " << cx << "," << cy;
        }
    }
    // One round the whole screen leaves it blank; one whose arc crosses
    // it, drawn 400 pixels apart: the parts both show agree.
    ClearScreen();
    DrawCircle(317, 220, 441, 7);
    EXPECT_TRUE(SetPixels().empty());
    DrawCircle(300, 600, 441, 7);
    const PixelSet here = SetPixels();
    ClearScreen();
    DrawCircle(-100, 600, 441, 7);
    const PixelSet there = SetPixels();
    PixelSet overlap_here, overlap_there;
    for (auto [x, y] : here)
        if (x >= 400) overlap_here.insert({x - 400, y});
    for (auto [x, y] : there)
        if (x < 240) overlap_there.insert({x, y});
    EXPECT_FALSE(overlap_here.empty());
    EXPECT_EQ(overlap_there, overlap_here);
}

using testing_support::BlockWords;

TEST_F(Blocks, FiveActionsCombineWithTheScreen) {
    auto pattern = [](int i, int j) { return (i * 3 + j * 5) & 15; };
    auto background = [](int i, int j) { return (i + 2 * j + 1) & 15; };
    const auto block = BlockWords(9, 3, pattern);
    for (int16_t action = 1; action <= 5; ++action) {
        testing_support::StartHeadless();
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 12; ++i) SetPixel(20 + i, 30 + j, background(i, j));
        PutBlock(21, 31, block, action);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 12; ++i) {
                int s = background(i, j);
                int bi = i - 1, bj = j - 1;
                int want = s;
                if (bi >= 0 && bi < 9 && bj >= 0 && bj < 3) {
                    int b = pattern(bi, bj);
                    want = action == 1   ? b
                           : action == 2 ? 15 - b
                           : action == 3 ? (s & b)
                           : action == 4 ? (s | b)
                                         : (s ^ b);
                }
                EXPECT_EQ(GetPixel(20 + i, 30 + j), want) << "action " << action << " at " << i << "," << j;
            }
        EXPECT_EQ(CurrentPoint().x, 21);
    }
}

TEST_F(Blocks, BitsBeyondTheWidthAreIgnored) {
    // The seven unused low bits of each plane row's second byte are set.
    const auto block = BlockWords(
        9, 1, [](int, int) { return 15; }, true);
    PutBlock(0, 0, block, 1);
    EXPECT_EQ(GetPixel(8, 0), 15);
    EXPECT_EQ(GetPixel(9, 0), 0);
}

TEST_F(Blocks, OffScreenOrOversizedBlocksAreFatal) {
    const auto block = BlockWords(16, 16, [](int, int) { return 1; });
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(); PutBlock(625, 0, block, 1));
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(); PutBlock(0, -1, block, 1));
    EXPECT_FATAL("larger than its store", testing_support::StartHeadless();
                 PutBlock(0, 0, std::span<const int16_t>(block.data(), 40), 1));
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(false); SetPixel(0, 0, 1));
}

TEST_F(ScreenMode, GraphicsModeLoadsTheStandardColours) {
    const auto& dac = platform::Screen().dac;
    EXPECT_EQ(dac[6], (std::array<uint8_t, 3>{42, 21, 0}));
    EXPECT_EQ(dac[9], (std::array<uint8_t, 3>{21, 21, 63}));
    EXPECT_EQ(dac[15], (std::array<uint8_t, 3>{63, 63, 63}));
}

}  // namespace

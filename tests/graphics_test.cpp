// The drawing contract, pixel for pixel, against a model written here from
// the rules (not from the program's code).
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/screen_state.h"
#include "support/test_support.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels SetPixels() {
    Pixels out;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (platform::PixelAt(x, y) != 0) out.insert({x, y});
    return out;
}

// The quarter-pixel line rule, unpatterned, with no clipping.
std::vector<std::pair<int, int>> ModelLine(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    std::vector<std::pair<int, int>> out;
    int dx = x2 - x1, dy = y2 > y1 ? y2 - y1 : y1 - y2, sy = y2 >= y1 ? 1 : -1;
    int x = x1, y = y1;
    if (dx == 0) {
        for (int i = 0; i <= dy; ++i) out.push_back({x, y + i * sy});
        return out;
    }
    bool mostly_x = dy < dx;
    int major = mostly_x ? dx : dy, minor = mostly_x ? dy : dx;
    int e = 4 * minor - major;
    for (int i = 0; i <= major; ++i) {
        out.push_back({x, y});
        bool step = e >= 0;
        e += step ? 4 * (minor - major) : 4 * minor;
        if (mostly_x) {
            ++x;
            if (step) y += sy;
        } else {
            y += sy;
            if (step) ++x;
        }
    }
    return out;
}

TEST(Lines, MatchTheQuarterPixelRuleInEveryDirection) {
    const int cases[][4] = {{0, 0, 10, 1},    {0, 0, 1, 10},      {0, 0, 4, 4},     {3, 4, 3, 4},
                            {10, 5, 0, 5},    {100, 100, 37, 91}, {5, 200, 300, 7}, {320, 10, 321, 470},
                            {639, 0, 0, 479}, {50, 60, 50, 10}};
    for (const auto& c : cases) {
        testing_support::StartHeadless();
        DrawLine(c[0], c[1], c[2], c[3], 9, -1);
        Pixels expected;
        for (auto p : ModelLine(c[0], c[1], c[2], c[3])) expected.insert(p);
        EXPECT_EQ(SetPixels(), expected) << c[0] << "," << c[1] << " to " << c[2] << "," << c[3];
        EXPECT_EQ(CurrentPoint().x, c[2]);
        EXPECT_EQ(CurrentPoint().y, c[3]);
    }
}

TEST(Lines, WorkedExamples) {
    testing_support::StartHeadless();
    DrawLine(0, 0, 10, 1, 1, -1);
    Pixels expected;
    for (int x = 0; x <= 2; ++x) expected.insert({x, 0});
    for (int x = 3; x <= 10; ++x) expected.insert({x, 1});
    EXPECT_EQ(SetPixels(), expected);
}

TEST(Lines, StylePatternStartsAtTheLeftEndOfEveryLine) {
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
        Pixels expected;
        for (int x : c.xs) expected.insert({x, c.y1});
        EXPECT_EQ(SetPixels(), expected) << "style " << c.style;
        EXPECT_EQ(CurrentPoint().x, c.x2);
    }
    // Each call starts the pattern afresh.
    testing_support::StartHeadless();
    DrawLine(0, 0, 3, 0, 2, static_cast<int16_t>(0x8000));
    DrawLineTo(7, 0, 2, static_cast<int16_t>(0x8000));
    EXPECT_EQ(SetPixels(), (Pixels{{0, 0}, {3, 0}}));
}

TEST(Lines, OffScreenPartsAreCutAndThePatternStartsAtTheFirstVisiblePixel) {
    testing_support::StartHeadless();
    DrawLine(-10, 2, 5, 2, 3, static_cast<int16_t>(0x8000));
    EXPECT_EQ(SetPixels(), (Pixels{{0, 2}}));
    testing_support::StartHeadless();
    DrawLine(640, 0, 700, 0, 3, -1);
    DrawLine(-5, -5, -1, 479, 3, -1);
    EXPECT_TRUE(SetPixels().empty());
}

TEST(Colours, LowByteAndAbove15DrawsAs15) {
    const std::pair<int16_t, int> cases[] = {{-1, 15}, {16, 15}, {256, 0}, {7, 7}, {271, 15}, {0x103, 3}};
    for (auto [arg, drawn] : cases) {
        testing_support::StartHeadless();
        SetPixel(1, 1, 5);
        SetPixel(1, 1, arg);
        EXPECT_EQ(GetPixel(1, 1), drawn) << arg;
    }
}

TEST(Pixels, OffScreenAndCurrentPoint) {
    testing_support::StartHeadless();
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

TEST(Boxes, FillInEitherCornerOrderAndClipAtTheEdges) {
    testing_support::StartHeadless();
    FillBox(5, 5, 2, 2, 6);
    Pixels a = SetPixels();
    testing_support::StartHeadless();
    FillBox(2, 2, 5, 5, 6);
    EXPECT_EQ(SetPixels(), a);
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(CurrentPoint().x, 5);

    testing_support::StartHeadless();
    FillBox(0, 0, 640, 480, 1);
    EXPECT_EQ(SetPixels().size(), 640u * 480u);
}

TEST(Boxes, OutlineIsFourSolidEdges) {
    testing_support::StartHeadless();
    DrawBox(10, 20, 4, 15, 9);
    Pixels expected;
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

TEST(Circles, MidpointRuleAndCentrePixel) {
    testing_support::StartHeadless();
    DrawCircle(100, 100, 0, 7);
    EXPECT_EQ(SetPixels(), (Pixels{{100, 100}}));

    for (int r : {1, 5, 12, 441}) {
        testing_support::StartHeadless();
        DrawCircle(317, 220, r, 7);
        Pixels expected;
        int x = r, y = 0, d = 1 - r;
        for (;;) {
            for (auto [px, py] : {std::pair{x, y}, {-x, y}, {x, -y}, {-x, -y}, {y, x}, {-y, x}, {y, -x}, {-y, -x}}) {
                int sx = 317 + px, sy = 220 + py;
                if (sx >= 0 && sx < 640 && sy >= 0 && sy < 480) expected.insert({sx, sy});
            }
            if (y >= x) break;
            if (d < 0) {
                d += 2 * y + 3;
            } else {
                d += 2 * (y - x) + 5;
                --x;
            }
            ++y;
        }
        EXPECT_EQ(SetPixels(), expected) << "radius " << r;
    }
}

// A block of width w, height h whose pixel (i, j) has colour f(i, j).
std::vector<int16_t> MakeBlock(int w, int h, int (*f)(int, int)) {
    const int b = (w + 7) / 8;
    std::vector<uint8_t> bytes(4 + 4 * b * h);
    bytes[0] = w & 0xFF, bytes[1] = w >> 8, bytes[2] = h & 0xFF, bytes[3] = h >> 8;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            for (int p = 0; p < 4; ++p)
                if (f(i, j) & (1 << p)) bytes[4 + j * 4 * b + p * b + i / 8] |= 0x80 >> (i % 8);
    std::vector<int16_t> words((bytes.size() + 1) / 2);
    for (size_t k = 0; k < bytes.size(); ++k)
        words[k / 2] = static_cast<int16_t>(static_cast<uint16_t>(words[k / 2]) | (bytes[k] << ((k & 1) ? 8 : 0)));
    return words;
}

TEST(Blocks, FiveActionsCombineWithTheScreen) {
    auto pattern = [](int i, int j) { return (i * 3 + j * 5) & 15; };
    auto background = [](int i, int j) { return (i + 2 * j + 1) & 15; };
    const auto block = MakeBlock(9, 3, pattern);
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

TEST(Blocks, BitsBeyondTheWidthAreIgnored) {
    testing_support::StartHeadless();
    auto block = MakeBlock(9, 1, [](int, int) { return 15; });
    // Set the seven unused low bits of each plane row's second byte.
    for (int p = 0; p < 4; ++p) {
        const size_t k = 4 + p * 2 + 1;
        block[k / 2] = static_cast<int16_t>(static_cast<uint16_t>(block[k / 2]) | (0x7F << ((k & 1) ? 8 : 0)));
    }
    PutBlock(0, 0, block, 1);
    EXPECT_EQ(GetPixel(8, 0), 15);
    EXPECT_EQ(GetPixel(9, 0), 0);
}

TEST(Blocks, OffScreenOrOversizedBlocksAreFatal) {
    const auto block = MakeBlock(16, 16, [](int, int) { return 1; });
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(); PutBlock(625, 0, block, 1));
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(); PutBlock(0, -1, block, 1));
    EXPECT_FATAL("larger than its store", testing_support::StartHeadless();
                 PutBlock(0, 0, std::span<const int16_t>(block.data(), 40), 1));
    EXPECT_FATAL("Illegal function call", testing_support::StartHeadless(false); SetPixel(0, 0, 1));
}

TEST(ScreenMode, GraphicsModeLoadsTheStandardColours) {
    testing_support::StartHeadless();
    const auto& dac = platform::Screen().dac;
    EXPECT_EQ(dac[6], (std::array<uint8_t, 3>{42, 21, 0}));
    EXPECT_EQ(dac[9], (std::array<uint8_t, 3>{21, 21, 63}));
    EXPECT_EQ(dac[15], (std::array<uint8_t, 3>{63, 63, 63}));
}

}  // namespace

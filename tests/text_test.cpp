// Font loading, syllable composition and text drawing, checked through the
// stores and the pixels they produce.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/screen_state.h"
#include "support/test_support.h"
#include "text/draw_text.h"
#include "text/fonts.h"
#include "text/johab.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using HangulGlyphTest = testing_support::InProcessRun;
using FontLoadTest = testing_support::InProcessRun;
using AsciiGlyphTest = testing_support::InProcessRun;
using DrawTextTest = testing_support::InProcessRun;

using platform::PixelAt;
using testing_support::StartHeadless;
using testing_support::WriteDataFile;

// The jamo tables come first in the built-in data, as at start-up.
void FillTables() {
    RewindBuiltinData();
    FillJamoTables();
}

// A HAN font as 5760 row words, written to a file high byte first.
using HanRows = std::vector<uint16_t>;

std::vector<uint8_t> HanFileBytes(const HanRows& rows) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : rows) {
        bytes.push_back(static_cast<uint8_t>(w >> 8));
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    }
    return bytes;
}

void LoadHan(const HanRows& rows) {
    WriteDataFile("HANT.FNT", HanFileBytes(rows));
    LoadHangulFont("HANT.FNT");
}

void LoadEng(const std::vector<uint8_t>& bytes) {
    WriteDataFile("ENGT.FNT", bytes);
    LoadEnglishFont("ENGT.FNT");
}

// Glyph n carries the code 0x8000 | (n + 1) in one row of its own group:
// initials in row 3, medials in row 8, finals in row 13. A drawn syllable
// thus shows each of its three glyph numbers on a row of its own.
constexpr int kGroupRow[3] = {3, 8, 13};

int GroupOf(int glyph) { return glyph < 160 ? 0 : glyph < 248 ? 1 : 2; }

HanRows IdentifyingHanFont() {
    HanRows rows(5760, 0);
    for (int n = 0; n < 360; ++n) rows[16 * n + kGroupRow[GroupOf(n)]] = static_cast<uint16_t>(0x8000 | (n + 1));
    return rows;
}

// The 16 pixels from (x, y) rightwards read as a row word, bit 15 leftmost.
uint16_t ReadRowWord(int x, int y, int colour) {
    uint16_t w = 0;
    for (int c = 0; c < 16; ++c)
        if (PixelAt(x + c, y) == colour) w = static_cast<uint16_t>(w | (0x8000 >> c));
    return w;
}

int CountPixels(int colour) {
    int count = 0;
    for (uint8_t p : platform::Screen().pixels) count += p == colour;
    return count;
}

struct SyllableCase {
    const char* name;
    uint8_t a, b;
    int initial, medial, final_;
};

TEST_F(HangulGlyphTest, SyllablesComposeFromTheirBankGlyphs) {
    FillTables();
    LoadHan(IdentifyingHanFont());
    const SyllableCase cases[] = {
        {"ga", 0x88, 0x61, 1, 161, 248},
        {"gak", 0x88, 0x62, 101, 205, 249},
        {"han", 0xD0, 0x65, 119, 227, 252},
        // I = 1, M = 17, no final: IB = 4, MB = 0, FB = 1.
        {"gwi", 0x8A, 0xE1, 4 * 20 + 1, 160 + 0 * 22 + 17, 248 + 1 * 28},
        {"ui", 0xB7, 0x81, 72, 202, 276},
    };
    for (const SyllableCase& c : cases) {
        SCOPED_TRACE(c.name);
        ClearScreen();
        int16_t x = 200;
        DrawHangulGlyph(x, 100, std::string{char(c.a), char(c.b)}, 9);
        EXPECT_EQ(x, 216);
        const int expected[3] = {c.initial, c.medial, c.final_};
        int drawn = 0;
        for (int r = 0; r < 16; ++r) {
            const uint16_t w = ReadRowWord(200, 100 + r, 9);
            drawn += __builtin_popcount(w);
            int group = -1;
            for (int g = 0; g < 3; ++g)
                if (kGroupRow[g] == r) group = g;
            if (group < 0) {
                EXPECT_EQ(w, 0) << "row " << r;
            } else {
                EXPECT_EQ(w & 0x8000, 0x8000) << "row " << r;
                EXPECT_EQ((w & 0x7FFF) - 1, expected[group]) << "group " << group;
            }
        }
        EXPECT_EQ(CountPixels(9), drawn) << "pixels outside the 16 x 16 cell";
    }
}

TEST_F(HangulGlyphTest, SplitGivesTheThreeFields) {
    SplitJohab(std::string{char(0xD0), char(0x65)});
    EXPECT_EQ(JohabInitial, 20);
    EXPECT_EQ(JohabMedial, 3);
    EXPECT_EQ(JohabFinal, 5);
}

TEST_F(FontLoadTest, StoresFollowTheFileLayouts) {
    EngFont[2048] = 77;
    HanFont[5760] = 77;
    // Set 1: full-length files, longer than their layout.
    LoadEng(std::vector<uint8_t>(4100, 0xAA));
    LoadHan(HanRows(5762, 0x5555));
    for (int k = 0; k < 2048; ++k) ASSERT_EQ(EngFont[k], int16_t(0xAAAA)) << k;
    for (int k = 0; k < 5760; ++k) ASSERT_EQ(HanFont[k], 0x5555) << k;
    EXPECT_EQ(EngFont[2048], 77);
    EXPECT_EQ(HanFont[5760], 77);

    // Set 2: short files. The missing part is zero, nothing of set 1 stays,
    // and each loader leaves the other store alone.
    std::vector<uint8_t> eng(16 * 65 + 4, 0);
    eng[16 * 65 + 3] = 0x80;
    eng[0] = 0x12;
    eng[1] = 0x34;
    LoadEng(eng);
    EXPECT_EQ(HanFont[100], 0x5555);
    WriteDataFile("HANT.FNT", std::vector<uint8_t>{0x80, 0x01, 0x02});
    LoadHangulFont("HANT.FNT");

    EXPECT_EQ(EngFont[0], 0x3412) << "byte 2k is the low byte of word k";
    EXPECT_EQ(EngFont[(16 * 65 + 3) / 2], int16_t(0x8000));
    for (int k = 1; k < 2048; ++k)
        if (k != (16 * 65 + 3) / 2) {
            ASSERT_EQ(EngFont[k], 0) << k;
        }
    EXPECT_EQ(HanFont[0], int16_t(0x8001));
    EXPECT_EQ(HanFont[1], 0x0200);
    for (int k = 2; k < 5760; ++k) ASSERT_EQ(HanFont[k], 0) << k;

    // Code 65's single bit: row 3, leftmost column of the glyph (drawn one
    // pixel right of the cell's edge).
    int16_t x = 40;
    DrawAsciiGlyph(x, 60, "A", 14);
    EXPECT_EQ(x, 48);
    EXPECT_EQ(PixelAt(41, 63), 14);
    EXPECT_EQ(CountPixels(14), 1);
}

TEST_F(AsciiGlyphTest, RowBytesLandOnColumnsOneToSeven) {
    struct Row {
        uint8_t byte;
        std::vector<int> columns;
    };
    const Row rows[] = {
        {0xFF, {1, 2, 3, 4, 5, 6, 7}}, {0x01, {}}, {0x80, {1}}, {0x81, {1}}, {0x02, {7}}, {0x5A, {2, 4, 5, 7}},
    };
    std::vector<uint8_t> eng(4096, 0);
    for (size_t r = 0; r < std::size(rows); ++r) eng[16 * 'q' + r] = rows[r].byte;
    LoadEng(eng);
    int16_t x = 300;
    DrawAsciiGlyph(x, 200, "q", 11);
    EXPECT_EQ(x, 308);
    for (size_t r = 0; r < std::size(rows); ++r) {
        std::vector<int> got;
        for (int c = -1; c <= 8; ++c)
            if (PixelAt(300 + c, 200 + static_cast<int>(r)) == 11) got.push_back(c);
        EXPECT_EQ(got, rows[r].columns) << "row byte " << int(rows[r].byte);
    }
    size_t expected = 0;
    for (const Row& row : rows) expected += row.columns.size();
    EXPECT_EQ(CountPixels(11), static_cast<int>(expected));
}

// An independent rendering of a text: pixel by pixel from the fixture fonts
// and glyph numbers, onto a copy of the screen.
struct Reference {
    std::vector<uint8_t> eng;
    HanRows han;
    std::array<uint8_t, 640 * 480> pixels;

    void Plot(int x, int y, int colour) {
        if (x >= 0 && x < 640 && y >= 0 && y < 480) pixels[y * 640 + x] = static_cast<uint8_t>(colour);
    }

    int Glyph(int part, int a, int b) {
        const int i = JohabIndex[0][(a >> 2) & 31];
        const int m = JohabIndex[1][((a & 3) << 3) | (b >> 5)];
        const int f = JohabIndex[2][b & 31];
        const bool has_final = f != 0;
        if (part == 0) return VowelBank[has_final ? 2 : 1][m] * 20 + i;
        if (part == 1) return 160 + MedialBank[has_final ? 1 : 0][i] * 22 + m;
        return 248 + VowelBank[0][m] * 28 + f;
    }

    int Draw(int x, int y, const std::string& text, int colour, int background) {
        const int n = static_cast<int>(text.size());
        if (background != -1)
            for (int yy = y; yy <= y + 15; ++yy)
                for (int xx = x; xx <= x + 8 * n; ++xx) Plot(xx, yy, background);
        for (int p = 0; p < n;) {
            const int a = static_cast<uint8_t>(text[p]);
            if (a < 128) {
                for (int r = 0; r < 16; ++r)
                    for (int c = 1; c < 8; ++c)
                        if (eng[16 * a + r] & (0x80 >> (c - 1))) Plot(x + c, y + r, colour);
                x += 8;
                p += 1;
            } else if (p + 1 < n) {
                const int b = static_cast<uint8_t>(text[p + 1]);
                for (int part = 0; part < 3; ++part) {
                    const int g = Glyph(part, a, b);
                    for (int r = 0; r < 16; ++r)
                        for (int c = 0; c < 16; ++c)
                            if (han[16 * g + r] & (0x8000 >> c)) Plot(x + c, y + r, colour);
                }
                x += 16;
                p += 2;
            } else {
                x += 8;  // a lone lead byte at the end stays blank
                p += 1;
            }
        }
        return x;
    }
};

struct TextCase {
    const char* name;
    int16_t x, y;
    std::string text;
    int16_t colour, background;
};

TEST_F(DrawTextTest, MatchesAnIndependentRendering) {
    FillTables();
    std::mt19937 random(4);
    Reference ref;
    ref.eng.resize(4096);
    for (uint8_t& b : ref.eng) b = static_cast<uint8_t>(random());
    ref.han.resize(5760);
    for (uint16_t& w : ref.han) w = static_cast<uint16_t>(random());
    LoadEng(ref.eng);
    LoadHan(ref.han);

    const std::string mixed = "A\xD0\x65 b\x88\x62z\x8A\xE1\xB7\x81.";  // A han b gak z gwi ui .
    const std::string ga_na_da =
        "\x88\x61\x90\x61\x94\x61"
        "abc\xD0\x65";
    const TextCase cases[] = {
        {"mixed, no box", 10, 20, mixed, 12, -1},
        {"mixed, box", 10, 60, mixed, 12, 1},
        {"box of colour 0", 100, 100, "Hi", 15, 0},
        {"off the right edge, box cut", 600, 140, ga_na_da, 14, 3},
        {"off the right edge, no box", 604, 180, ga_na_da, 14, -1},
        {"starting past the edge", 640, 220, "xy\x88\x61", 10, 2},
        {"off the bottom", 300, 470, mixed, 13, 5},
        {"lone lead byte at the end", 50, 300, "ab\xB0", 11, 2},
        {"empty, no box", 90, 340, "", 11, -1},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A patterned backdrop, so that kept pixels show.
        for (int i = 0; i < 640 * 480; ++i) platform::Screen().pixels[i] = static_cast<uint8_t>((i / 3 + i / 640) % 16);
        ref.pixels = platform::Screen().pixels;
        const int expected_x = ref.Draw(c.x, c.y, c.text, c.colour, c.background);
        int16_t x = c.x;
        DrawText(x, c.y, c.text, c.colour, c.background);
        EXPECT_EQ(x, expected_x);
        EXPECT_EQ(x, c.x + 8 * static_cast<int>(c.text.size()));
        int wrong = 0;
        for (int i = 0; i < 640 * 480; ++i)
            if (platform::Screen().pixels[i] != ref.pixels[i] && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << i % 640 << ", " << i / 640 << ") is " << int(platform::Screen().pixels[i])
                              << ", expected " << int(ref.pixels[i]);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(DrawTextTest, EmptyTextWithBackgroundIsAOnePixelBar) {
    int16_t x = 70;
    DrawText(x, 30, "", 11, 4);
    EXPECT_EQ(x, 70);
    EXPECT_EQ(CountPixels(4), 16);
    for (int r = 0; r < 16; ++r) EXPECT_EQ(PixelAt(70, 30 + r), 4);
}

}  // namespace

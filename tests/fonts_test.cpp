// The font files that tools/buildtime/make_fonts builds from GNU Unifont: their
// layouts, and how closely the Hangul syllables composed from the jamo glyphs
// (with the program's tables and algorithm, written out again here) match
// Unifont's own syllables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

const std::string kDataDir = MK3_DATA_DIR;
constexpr const char* kUnifontHex = "/usr/share/unifont/unifont.hex";

// What the fit achieves (make_fonts prints it), slightly loosened.
constexpr double kMaxMeanMismatch = 4.60;  // pixels per syllable
constexpr double kMinExactShare = 0.79;

std::vector<uint8_t> ReadBytes(const std::string& name) {
    std::ifstream in(kDataDir + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Unifont glyphs as row words: 16 rows, bit 15 (16-wide) or bit 7 (8-wide)
// the leftmost pixel.
std::map<uint32_t, std::array<uint16_t, 16>> ReadUnifont() {
    std::map<uint32_t, std::array<uint16_t, 16>> glyphs;
    std::ifstream in(kUnifontHex);
    std::string line;
    while (std::getline(in, line)) {
        const auto colon = line.find(':');
        const uint32_t cp = std::stoul(line.substr(0, colon), nullptr, 16);
        if (cp > 127 && (cp < 0xAC00 || cp > 0xD7A3)) continue;
        const std::string hex = line.substr(colon + 1);
        const size_t digits = hex.size() / 16;
        std::array<uint16_t, 16> rows{};
        for (int r = 0; r < 16; ++r)
            rows[r] = static_cast<uint16_t>(std::stoul(hex.substr(r * digits, digits), nullptr, 16));
        glyphs[cp] = rows;
    }
    return glyphs;
}

const std::map<uint32_t, std::array<uint16_t, 16>>& Unifont() {
    static const auto glyphs = ReadUnifont();
    return glyphs;
}

// ---------------------------------------------------------------------------
// The program's composition: Johab fields -> jamo indices -> banks -> words.

constexpr int16_t kJohabIndex[3][32] = {
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 1, 2, 3, 4, 5, 0, 0, 6, 7, 8, 9, 10, 11, 0, 0, 12, 13, 14, 15, 16, 17, 0, 0, 18, 19, 20, 21, 0, 0},
    {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 0, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 0, 0}};
constexpr int16_t kMedialBank[2][20] = {{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
                                        {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3}};
constexpr int16_t kVowelBank[3][22] = {{0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
                                       {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
                                       {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5}};

// Unicode syllable -> Johab code. Unicode numbers a syllable as
// (initial · 21 + medial) · 28 + final with the jamo in the standard's order;
// the Johab fields of those jamo in the same order:
constexpr int kMedialField[21] = {3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 18, 19, 20, 21, 22, 23, 26, 27, 28, 29};
uint16_t JohabCode(uint32_t cp) {
    const int s = static_cast<int>(cp - 0xAC00);
    const int initial = s / 588, medial = s % 588 / 28, final = s % 28;
    const int final_field = final == 0 ? 1 : final <= 16 ? final + 1 : final + 2;
    return static_cast<uint16_t>(0x8000 | (initial + 2) << 10 | kMedialField[medial] << 5 | final_field);
}

using HanWords = std::vector<uint16_t>;  // 5760 row words, as the loader builds them

HanWords LoadHan(const std::string& name) {
    const std::vector<uint8_t> bytes = ReadBytes(name);
    HanWords words(5760);
    for (size_t k = 0; k < words.size() && 2 * k + 1 < bytes.size(); ++k)
        words[k] = static_cast<uint16_t>(bytes[2 * k] << 8 | bytes[2 * k + 1]);
    return words;
}

std::array<uint16_t, 16> Compose(const HanWords& han, uint16_t code) {
    const int a = code >> 8, b = code & 0xFF;
    const int i = kJohabIndex[0][(a & 0x7C) / 4];
    const int m = kJohabIndex[1][(a & 3) * 8 + (b & 0xE0) / 32];
    const int f = kJohabIndex[2][b & 0x1F];
    const int fb = kVowelBank[0][m];
    const int mb = f != 0 ? kMedialBank[1][i] : kMedialBank[0][i];
    const int ib = f != 0 ? kVowelBank[2][m] : kVowelBank[1][m];
    std::array<uint16_t, 16> rows{};
    for (int r = 0; r < 16; ++r)
        rows[r] = han[i * 16 + ib * 320 + r] | han[2560 + m * 16 + mb * 352 + r] | han[3968 + f * 16 + fb * 448 + r];
    return rows;
}

int Mismatch(const std::array<uint16_t, 16>& a, const std::array<uint16_t, 16>& b) {
    int n = 0;
    for (int r = 0; r < 16; ++r) n += std::popcount(static_cast<uint16_t>(a[r] ^ b[r]));
    return n;
}

// The English bold, written out again: each pixel grows one to the right, or
// to the left where the right is blocked (a one-pixel gap or the kept-out
// column), never closing a gap and never beside a pixel just above or below
// the new one.
using Rows = std::array<uint16_t, 16>;

Rows BoldRows(const Rows& g, uint16_t keep_out) {
    Rows b{};
    for (size_t r = 0; r < 16; ++r) {
        const uint16_t row = g[r], above = r > 0 ? g[r - 1] : 0, below = r < 15 ? g[r + 1] : 0;
        const uint16_t right = static_cast<uint16_t>(row | ((row >> 1) & ~(row << 1) & ~keep_out));
        const uint16_t blocked = static_cast<uint16_t>(row & ~(row << 1) & ((row << 2) | (keep_out << 1)));
        b[r] = static_cast<uint16_t>(right | ((blocked << 1) & ~right & ~(right >> 1) & ~above & ~below));
    }
    return b;
}

// Syllables (or glyphs) that keep a stroke one pixel wide: a pixel with both
// side neighbours clear in 4 or more rows running in one column.
bool HasThinStem(const Rows& g) {
    for (int bit = 0; bit < 16; ++bit) {
        const uint32_t m = 1u << bit;
        int run = 0;
        for (uint16_t row : g) {
            run = (row & m) && !(row & (m << 1)) && !(row & (m >> 1)) ? run + 1 : 0;
            if (run >= 4) return true;
        }
    }
    return false;
}

// How many rows of a bold syllable lose a gap of its plain form. A gap is a
// run of background pixels in a row of the plain syllable with ink on both
// sides; the bold loses it when it sets every pixel from the ink on its left
// to the ink on its right, so that the two strokes read as one. (A stroke
// that moves one pixel over as it thickens leaves the gap beside its new
// place, and the gap is kept.)
int RowsLosingAGap(const Rows& plain, const Rows& bold) {
    int rows = 0;
    for (int r = 0; r < 16; ++r)
        for (int bit = 14; bit > 0; --bit) {
            if ((plain[r] >> bit & 1) || !(plain[r] >> (bit + 1) & 1)) continue;  // no gap starts here
            int end = bit;
            while (end >= 0 && !(plain[r] >> end & 1)) --end;
            if (end < 0) break;  // background to the edge: no ink on the right
            const auto span = static_cast<uint16_t>(((2u << (bit + 1)) - 1) & ~((1u << end) - 1));
            if ((bold[r] & span) == span) {
                ++rows;
                break;
            }
            bit = end + 1;
        }
    return rows;
}

Rows Glyph(const HanWords& han, size_t n) {
    Rows g{};
    for (size_t r = 0; r < 16; ++r) g[r] = han[16 * n + r];
    return g;
}

TEST(Fonts, FilesHaveTheirLengths) {
    EXPECT_EQ(ReadBytes("ENG1.FNT").size(), 4096u);
    EXPECT_EQ(ReadBytes("ENG2.FNT").size(), 4096u);
    EXPECT_EQ(ReadBytes("HAN1.FNT").size(), 11520u);
    EXPECT_EQ(ReadBytes("HAN2.FNT").size(), 11520u);
}

TEST(Fonts, GlyphZeroOfEveryHangulBankIsBlank) {
    std::vector<int> firsts;
    for (int bank = 0; bank < 8; ++bank) firsts.push_back(bank * 20);
    for (int bank = 0; bank < 4; ++bank) firsts.push_back(160 + bank * 22);
    for (int bank = 0; bank < 4; ++bank) firsts.push_back(248 + bank * 28);
    for (const char* name : {"HAN1.FNT", "HAN2.FNT"}) {
        const HanWords han = LoadHan(name);
        for (int glyph : firsts)
            for (int r = 0; r < 16; ++r)
                EXPECT_EQ(han[glyph * 16 + r], 0) << name << " glyph " << glyph << " row " << r;
    }
}

TEST(Fonts, JohabCodesOfTheTestAreTheStandards) {
    EXPECT_EQ(JohabCode(U'가'), 0x8861);
    EXPECT_EQ(JohabCode(U'각'), 0x8862);
    EXPECT_EQ(JohabCode(U'한'), 0xD065);
    EXPECT_EQ(JohabCode(U'귀'), 0x8AE1);
    EXPECT_EQ(JohabCode(U'의'), 0xB781);
}

TEST(Fonts, ComposedSyllablesMatchUnifont) {
    ASSERT_TRUE(std::ifstream(kUnifontHex)) << kUnifontHex << " missing (package unifont)";
    const HanWords han = LoadHan("HAN1.FNT");
    long total = 0;
    int exact = 0;
    for (uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
        const int n = Mismatch(Compose(han, JohabCode(cp)), Unifont().at(cp));
        total += n;
        exact += n == 0;
        if ((cp - 0xAC00) % 28 == 0) {
            EXPECT_EQ(n, 0) << "U+" << std::hex << cp << " (no final)";
        }
    }
    EXPECT_LE(total / 11172.0, kMaxMeanMismatch);
    EXPECT_GE(exact / 11172.0, kMinExactShare);
    // ㅝ ㅞ ㅟ share initial bank 7 with ㅘ ㅙ ㅚ ㅢ; the fit keeps them clean.
    EXPECT_EQ(Mismatch(Compose(han, JohabCode(U'훨')), Unifont().at(U'훨')), 0);
}

TEST(Fonts, PlainHangulIsUnchanged) {
    // FNV-1a of HAN1.FNT as made from Debian's unifont 1:15.0.01; the bold
    // set is made from it and must leave it as it is.
    uint64_t hash = 0xCBF29CE484222325u;
    for (uint8_t byte : ReadBytes("HAN1.FNT")) hash = (hash ^ byte) * 0x100000001B3u;
    EXPECT_EQ(hash, 0x411AB9A71A4EB7C3u) << "HAN1.FNT changed (or unifont.hex did)";
}

// A syllable counts as losing its gaps when 3 or more of its rows lose one.
// The English bold, applied glyph by glyph, keeps the gaps inside each jamo
// but closes those between the jamo of a syllable (ㅃ's last stem against ㅐ
// in 빽, ㄱ against ㅏ in 과); the bold set must not.
TEST(Fonts, BoldHangulKeepsTheGapsOfThePlainSet) {
    const HanWords plain = LoadHan("HAN1.FNT"), bold = LoadHan("HAN2.FNT");
    HanWords by_glyph(plain.size());
    for (size_t n = 0; n < 360; ++n) {
        const Rows b = BoldRows(Glyph(plain, n), 0x0001);
        std::copy(b.begin(), b.end(), by_glyph.begin() + static_cast<std::ptrdiff_t>(16 * n));
    }
    int losing = 0, losing_by_glyph = 0;
    for (uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
        const Rows p = Compose(plain, JohabCode(cp));
        losing += RowsLosingAGap(p, Compose(bold, JohabCode(cp))) >= 3;
        losing_by_glyph += RowsLosingAGap(p, Compose(by_glyph, JohabCode(cp))) >= 3;
    }
    const double share = losing / 11172.0, share_by_glyph = losing_by_glyph / 11172.0;
    std::printf(
        "HAN2.FNT: %.2f %% of the syllables lose a gap of HAN1.FNT in 3 or more rows (%d of 11172; "
        "the English bold glyph by glyph: %.2f %%)\n",
        100 * share, losing, 100 * share_by_glyph);
    EXPECT_LE(share, 0.02);
    EXPECT_GE(share_by_glyph, 0.05) << "the measure should see the gaps that the English bold closes";
}

TEST(Fonts, BoldHangulKeepsEverySyllableDistinct) {
    const HanWords bold = LoadHan("HAN2.FNT");
    std::set<Rows> seen;
    for (uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) seen.insert(Compose(bold, JohabCode(cp)));
    EXPECT_EQ(seen.size(), 11172u);
}

TEST(Fonts, BoldHangulThickensEveryStroke) {
    // Composed the program's way, all 11172 syllables: in the plain set many
    // vowel stems are one pixel wide; in the bold set none is.
    for (const auto& [name, at_least, at_most] : {std::tuple{"HAN1.FNT", 5000, 11172}, std::tuple{"HAN2.FNT", 0, 0}}) {
        const HanWords han = LoadHan(name);
        int thin = 0;
        for (uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) thin += HasThinStem(Compose(han, JohabCode(cp)));
        EXPECT_GE(thin, at_least) << name;
        EXPECT_LE(thin, at_most) << name;
    }
    // Thicker, and nothing lost: every plain pixel keeps ink in its own column
    // or one beside it, and the bold draws at least a third more.
    const HanWords plain = LoadHan("HAN1.FNT"), bold = LoadHan("HAN2.FNT");
    long plain_ink = 0, bold_ink = 0;
    for (size_t k = 0; k < plain.size(); ++k) {
        const uint16_t near = static_cast<uint16_t>(bold[k] | (bold[k] << 1) | (bold[k] >> 1));
        ASSERT_EQ(plain[k] & ~near, 0) << "glyph " << k / 16 << " row " << k % 16;
        plain_ink += std::popcount(plain[k]);
        bold_ink += std::popcount(bold[k]);
    }
    EXPECT_GE(3 * bold_ink, 4 * plain_ink);
}

TEST(Fonts, EnglishGlyphsAreUnifontsShiftedOntoTheDrawnBits) {
    const std::vector<uint8_t> eng = ReadBytes("ENG1.FNT"), bold = ReadBytes("ENG2.FNT");
    ASSERT_EQ(eng.size(), 4096u);
    ASSERT_EQ(bold.size(), 4096u);
    for (int code = 0; code < 256; ++code)
        for (int r = 0; r < 16; ++r) {
            const uint8_t row = eng[16 * code + r];
            const uint8_t want = code >= 32 && code <= 126 ? static_cast<uint8_t>(Unifont().at(code)[r] << 1) : 0;
            ASSERT_EQ(row, want) << "code " << code << " row " << r;
        }
    for (int code = 0; code < 256; ++code) {
        Rows rows{};
        for (int r = 0; r < 16; ++r) rows[r] = eng[16 * code + r];
        const Rows want = BoldRows(rows, 0x01);
        for (int r = 0; r < 16; ++r) ASSERT_EQ(bold[16 * code + r], want[r] & 0xFF) << "code " << code << " row " << r;
    }
    // 'A': Unifont's column c lands on pixel x + c, that is bit 8 - c.
    EXPECT_EQ(eng[16 * 'A' + 7], 0x84);  // Unifont 0x42: columns 1 and 6
    EXPECT_EQ(eng[16 * 'A' + 9], 0xFC);  // Unifont 0x7E: columns 1..6
}

}  // namespace

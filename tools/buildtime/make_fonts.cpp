// make_fonts: builds the four font files and the console font header from
// GNU Unifont (Debian package "unifont", /usr/share/unifont/unifont.hex).
//
//   make_fonts <unifont.hex> <data dir> <console_font.h> [--report]
//
// Writes ENG1.FNT, ENG2.FNT, HAN1.FNT, HAN2.FNT into the data dir and the
// CP437 console font as a C++ header. A standalone build-time tool: it repeats
// the few composition tables it needs instead of using the program's code.
//
// The Hangul font holds jamo glyphs, not syllables: the program composes a
// syllable by OR-ing one initial, one medial and one final glyph, each taken
// from a bank that the other parts select. Unifont draws all 11172 syllables
// whole, so the jamo glyphs are fitted to them. Every composed pixel depends
// only on the same pixel of its three glyphs, so the fit is a set of
// independent per-pixel fits, done here with whole-row bit operations.

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Glyph = std::array<uint16_t, 16>;  // 16 rows, bit 15 = leftmost column

// What stops the tool, on its way to main.
struct Failure {
    std::string message;
};

[[noreturn]] void Fail(const std::string& message) { throw Failure{message}; }

// ---------------------------------------------------------------------------
// Unifont hex file: "CODE:HEX" lines, 32 hex digits for an 8-wide glyph, 64
// for a 16-wide one.

struct HexFont {
    std::map<uint32_t, std::vector<uint8_t>> glyphs;  // code point -> row bytes

    // The 16 row bytes of an 8-wide glyph, or nullptr.
    const std::vector<uint8_t>* Narrow(uint32_t cp) const {
        auto it = glyphs.find(cp);
        return it != glyphs.end() && it->second.size() == 16 ? &it->second : nullptr;
    }
    // The 16 rows of a 16-wide glyph, or nullptr.
    const std::vector<uint8_t>* Wide(uint32_t cp) const {
        auto it = glyphs.find(cp);
        return it != glyphs.end() && it->second.size() == 32 ? &it->second : nullptr;
    }
};

HexFont ReadHex(const std::string& path) {
    std::ifstream in(path);
    if (!in) Fail("cannot read " + path + " (install the Debian package 'unifont')");
    HexFont font;
    std::string line;
    int line_no = 0;
    while (std::getline(in, line)) {
        ++line_no;
        if (line.empty()) continue;
        const auto colon = line.find(':');
        const std::string digits = colon == std::string::npos ? "" : line.substr(colon + 1);
        if (colon == std::string::npos || (digits.size() != 32 && digits.size() != 64))
            Fail(path + ":" + std::to_string(line_no) + ": not a Unifont hex line");
        std::vector<uint8_t> bytes(digits.size() / 2);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(std::stoul(digits.substr(2 * i, 2), nullptr, 16));
        font.glyphs[static_cast<uint32_t>(std::stoul(line.substr(0, colon), nullptr, 16))] = std::move(bytes);
    }
    return font;
}

// ---------------------------------------------------------------------------
// The bold second style. Bit 0 of a row is the column past the drawable area
// of an English glyph and, in a Hangul glyph, the last column of the cell,
// which stays free as the space between syllables.
constexpr uint16_t kLastColumn = 0x0001;

// One row of a bold glyph, from its plain row p and the rows above and below.
// A set pixel grows one pixel to the right, or to the left in the columns of
// `left`, unless that would close a one-pixel gap (the pixel after the gap is
// set, or was just grown) or enter the last column; so ㅐ and ㅔ stay open. A
// pixel so blocked grows to the other side instead, under the same gap rule,
// unless the glyph has a pixel just above or below that spot: there the
// growth would swallow a short tick, such as the ones of ㅕ that reach only one
// pixel out of the stem. Growth to the left past the first column is dropped.
// In the columns of `move`, a pixel whose next two pixels to its side are
// background, and the one after them not ink, takes both, and leaves its own
// place if nothing stands on its other side: the stroke moves one pixel over
// as it thickens. The English bold grows every column to the right.
uint16_t BoldRow(uint16_t p, uint16_t above, uint16_t below, uint16_t left = 0, uint16_t move = 0) {
    const auto to_move_right = static_cast<uint16_t>(p & move & ~left & ~(p << 1) & ~(p << 2) & ~(p << 3) & 0xFFF8);
    const auto to_move_left = static_cast<uint16_t>(p & move & left & ~(p >> 1) & ~(p >> 2) & ~(p >> 3) & 0x3FFF);
    const auto leaves = static_cast<uint16_t>((to_move_right & ~(p >> 1)) | (to_move_left & ~(p << 1)));
    const auto stay = static_cast<uint16_t>(p & ~to_move_right & ~to_move_left);
    const auto moved = static_cast<uint16_t>((p & ~leaves) | (to_move_right >> 1) | (to_move_right >> 2) |
                                             (to_move_left << 1) | (to_move_left << 2));

    const auto to_right = static_cast<uint16_t>(stay & ~left), to_left = static_cast<uint16_t>(stay & left);
    auto grown = static_cast<uint16_t>(moved | ((to_right >> 1) & ~(moved << 1) & ~kLastColumn));
    grown |= static_cast<uint16_t>((to_left << 1) & ~grown & ~(grown >> 1));
    const auto blocked_right = static_cast<uint16_t>(to_right & ~(grown << 1));
    const auto blocked_left = static_cast<uint16_t>(to_left & ~(grown >> 1));
    const auto free = static_cast<uint16_t>(~above & ~below);
    grown |= static_cast<uint16_t>((blocked_right << 1) & ~grown & ~(grown >> 1) & free);
    grown |= static_cast<uint16_t>((blocked_left >> 1) & ~grown & ~(grown << 1) & ~kLastColumn & free);
    return grown;
}

template <size_t N>
std::array<uint16_t, N> BoldRows(const std::array<uint16_t, N>& g, uint16_t left = 0, uint16_t move = 0) {
    std::array<uint16_t, N> b{};
    for (size_t r = 0; r < N; ++r) b[r] = BoldRow(g[r], r > 0 ? g[r - 1] : 0, r + 1 < N ? g[r + 1] : 0, left, move);
    return b;
}

// Whether some column holds a pixel with both side neighbours clear in 4 or
// more rows running: a stroke that stayed one pixel wide.
bool HasThinStem(const std::array<uint16_t, 16>& g) {
    std::array<uint16_t, 16> lone;
    for (int r = 0; r < 16; ++r) lone[r] = static_cast<uint16_t>(g[r] & ~(g[r] << 1) & ~(g[r] >> 1));
    for (int r = 0; r + 3 < 16; ++r)
        if (lone[r] & lone[r + 1] & lone[r + 2] & lone[r + 3]) return true;
    return false;
}

// ---------------------------------------------------------------------------
// Single-byte fonts. The program draws bits 7..1 of a row byte at pixels
// x + 1..x + 7 of the cell and never draws bit 0. Unifont's ASCII uses
// columns 1..7, so a row shifted left by one puts Unifont's column c at x + c.

std::vector<uint8_t> MakeEnglish(const HexFont& hex) {
    std::vector<uint8_t> eng(4096, 0);
    for (uint32_t code = 32; code <= 126; ++code) {
        const auto* rows = hex.Narrow(code);
        if (!rows) Fail("unifont.hex has no 8-wide glyph for U+" + std::to_string(code));
        for (int r = 0; r < 16; ++r) {
            const uint8_t row = (*rows)[r];
            if (row & 0x80)
                std::fprintf(stderr, "make_fonts: note: '%c' row %d uses column 0, which is lost\n",
                             static_cast<char>(code), r);
            eng[16 * code + r] = static_cast<uint8_t>(row << 1);
        }
    }
    return eng;
}

std::vector<uint8_t> MakeEnglishBold(const std::vector<uint8_t>& eng) {
    std::vector<uint8_t> bold(eng.size());
    for (size_t code = 0; code < 256; ++code) {
        std::array<uint16_t, 16> rows{};
        for (size_t r = 0; r < 16; ++r) rows[r] = eng[16 * code + r];
        // After the shift bit 0 of a row byte is the never-drawn column x + 8;
        // growth past bit 7 leaves the byte.
        const auto b = BoldRows(rows);
        for (size_t r = 0; r < 16; ++r) bold[16 * code + r] = static_cast<uint8_t>(b[r] & 0xFF);
    }
    return bold;
}

// ---------------------------------------------------------------------------
// Johab composition, as the program does it (jamo indices already decoded).

constexpr int kMedialBank[2][20] = {{0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
                                    {0, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3, 3}};
constexpr int kVowelBank[3][22] = {{0, 0, 2, 0, 2, 1, 2, 1, 2, 3, 0, 2, 1, 3, 3, 1, 2, 1, 3, 3, 1, 1},
                                   {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 3, 3, 3, 1, 2, 4, 4, 4, 2, 1, 3, 0},
                                   {0, 5, 5, 5, 5, 5, 5, 5, 5, 6, 7, 7, 7, 6, 6, 7, 7, 7, 6, 6, 7, 5}};

constexpr int kGlyphs = 360;
constexpr int kInitialBanks = 8;
constexpr int kFirstMedial = 160, kFirstFinal = 248;
constexpr int kSyllables = 11172;

// Medial indices (Johab order ㅏ ㅐ ㅑ ㅒ ㅓ ㅔ ㅕ ㅖ ㅗ ㅘ ㅙ ㅚ ㅛ ㅜ ㅝ ㅞ ㅟ ㅠ ㅡ ㅢ ㅣ).
constexpr int kWeo = 15, kWe = 16, kWi = 17;  // ㅝ ㅞ ㅟ

struct Parts {
    int initial, medial, final_;  // glyph numbers 0..359
};

Parts GlyphsOf(int I, int M, int F) {
    const int fb = kVowelBank[0][M];
    const int mb = F != 0 ? kMedialBank[1][I] : kMedialBank[0][I];
    const int ib = F != 0 ? kVowelBank[2][M] : kVowelBank[1][M];
    return {ib * 20 + I, kFirstMedial + mb * 22 + M, kFirstFinal + fb * 28 + F};
}

Glyph Or(const Glyph& a, const Glyph& b) {
    Glyph r;
    for (int i = 0; i < 16; ++i) r[i] = a[i] | b[i];
    return r;
}
Glyph And(const Glyph& a, const Glyph& b) {
    Glyph r;
    for (int i = 0; i < 16; ++i) r[i] = a[i] & b[i];
    return r;
}
Glyph AndNot(const Glyph& a, const Glyph& b) {
    Glyph r;
    for (int i = 0; i < 16; ++i) r[i] = static_cast<uint16_t>(a[i] & ~b[i]);
    return r;
}
int Popcount(const Glyph& a) {
    int n = 0;
    for (uint16_t row : a) n += std::popcount(row);
    return n;
}
constexpr Glyph kFull = [] {
    Glyph g{};
    for (auto& row : g) row = 0xFFFF;
    return g;
}();

// Per-pixel counters over a set of glyphs.
struct PixelCount {
    std::array<int, 256> n{};
    void Add(const Glyph& g) {
        for (int r = 0; r < 16; ++r)
            for (uint16_t bits = g[r]; bits; bits &= bits - 1) ++n[r * 16 + std::countr_zero(bits)];
    }
    int At(int r, int bit) const { return n[r * 16 + bit]; }
};

struct Syllable {
    int I, M, F;
    Parts parts;
    Glyph target;
    // Pixels of a part whose glyph is not fitted on this syllable (its initial
    // at the height Unifont gives it here); no other glyph may take them.
    Glyph reserved{};
    bool initial_fitted = true;
};

struct HangulFit {
    std::vector<Syllable> syllables;
    std::array<Glyph, kGlyphs> font{};
    // For every glyph, the syllables it is fitted on.
    std::array<std::vector<int>, kGlyphs> fitted;

    Glyph Compose(const Syllable& s) const {
        return Or(Or(font[s.parts.initial], font[s.parts.medial]), font[s.parts.final_]);
    }
    // The pixels that the two other parts of s contribute.
    Glyph Others(const Syllable& s, int glyph) const {
        Glyph g = glyph == s.parts.initial ? Glyph{} : s.reserved;
        for (int part : {s.parts.initial, s.parts.medial, s.parts.final_})
            if (part != glyph) g = Or(g, font[part]);
        return g;
    }
};

bool IsMedial(int glyph) { return glyph >= kFirstMedial && glyph < kFirstFinal; }

bool IsBlankSlot(int glyph) {
    if (glyph < kFirstMedial) return glyph % 20 == 0;
    if (glyph < kFirstFinal) return (glyph - kFirstMedial) % 22 == 0;
    return (glyph - kFirstFinal) % 28 == 0;
}

// Where the initial glyph is fitted on other vowels, the syllable's own
// initial is found as in (a) below: the AND of the syllables with that
// initial and vowel, less what the same AND keeps for every initial.
void ReserveUnfittedInitials(HangulFit& fit) {
    std::map<std::pair<int, int>, Glyph> image;  // (I, M) -> AND over finals
    std::map<int, Glyph> common;                 // M -> AND over initials
    for (const Syllable& syl : fit.syllables) {
        if (syl.initial_fitted) continue;
        auto [it, fresh] = image.try_emplace({syl.I, syl.M}, kFull);
        it->second = And(it->second, syl.target);
    }
    for (const auto& [key, img] : image) {
        auto [it, fresh] = common.try_emplace(key.second, kFull);
        it->second = And(it->second, img);
    }
    for (Syllable& syl : fit.syllables)
        if (!syl.initial_fitted) syl.reserved = AndNot(image.at({syl.I, syl.M}), common.at(syl.M));
}

HangulFit LoadSyllables(const HexFont& hex) {
    HangulFit fit;
    fit.syllables.reserve(kSyllables);
    for (int s = 0; s < kSyllables; ++s) {
        // Unicode orders initials, medials and finals as Johab does, so the
        // indices come straight from the syllable number.
        const int I = s / 588 + 1, M = (s % 588) / 28 + 1, F = s % 28;
        const auto* rows = hex.Wide(0xAC00 + s);
        if (!rows) Fail("unifont.hex has no 16-wide glyph for a Hangul syllable");
        Syllable syl{I, M, F, GlyphsOf(I, M, F), {}, {}, true};
        for (int r = 0; r < 16; ++r) syl.target[r] = static_cast<uint16_t>((*rows)[2 * r] << 8 | (*rows)[2 * r + 1]);
        fit.syllables.push_back(syl);
    }
    for (int s = 0; s < kSyllables; ++s) {
        Syllable& syl = fit.syllables[s];
        for (int g : {syl.parts.initial, syl.parts.medial, syl.parts.final_}) {
            if (IsBlankSlot(g)) continue;
            // Initial bank 7 serves ㅘ ㅙ ㅚ ㅢ, over which Unifont sets the initial
            // two rows lower, and ㅝ ㅞ ㅟ; one glyph cannot fit both, so it is
            // fitted on ㅝ ㅞ ㅟ, whose images never land on other parts' strokes.
            const bool anchor = syl.M == kWeo || syl.M == kWe || syl.M == kWi;
            if (g == syl.parts.initial && g / 20 == 7 && !anchor) {
                fit.syllables[s].initial_fitted = false;
                continue;
            }
            fit.fitted[g].push_back(s);
        }
    }
    ReserveUnfittedInitials(fit);
    return fit;
}

// (a) The consonant images. For an initial or final glyph and each vowel it
// meets, the AND of the syllables that use both keeps the jamo, the vowel and
// whatever else all of them share; what the same AND keeps for every jamo of
// the bank belongs to the vowel and is removed. The glyph starts as the part
// of the images common to all its vowels.
void FitConsonantImages(HangulFit& fit) {
    // key: (glyph, vowel) -> AND of the fitted syllables with that vowel
    std::map<std::pair<int, int>, Glyph> image;
    for (int g = 0; g < kGlyphs; ++g) {
        if (IsMedial(g)) continue;
        for (int s : fit.fitted[g]) {
            auto [it, fresh] = image.try_emplace({g, fit.syllables[s].M}, kFull);
            it->second = And(it->second, fit.syllables[s].target);
        }
    }
    // Common part per (bank, vowel).
    auto bank_of = [](int g) { return g < kFirstMedial ? g / 20 : kInitialBanks + (g - kFirstFinal) / 28; };
    std::map<std::pair<int, int>, Glyph> common;
    for (const auto& [key, img] : image) {
        auto [it, fresh] = common.try_emplace({bank_of(key.first), key.second}, kFull);
        it->second = And(it->second, img);
    }
    std::array<Glyph, kGlyphs> start;
    start.fill(kFull);
    std::array<bool, kGlyphs> seen{};
    for (const auto& [key, img] : image) {
        const Glyph own = AndNot(img, common.at({bank_of(key.first), key.second}));
        start[key.first] = And(start[key.first], own);
        seen[key.first] = true;
    }
    for (int g = 0; g < kGlyphs; ++g)
        if (seen[g]) fit.font[g] = start[g];
}

// (b) A medial glyph is shared by syllables of many initials and finals (and
// by the two kinds of vowels of initial bank 7). Among its syllables in which
// the consonant images leave a pixel uncovered, it takes the pixel if at least
// three quarters of them have it, so no fragment of another jamo is baked
// into the shared glyph.
void FitMedialImages(HangulFit& fit) {
    for (int g = kFirstMedial; g < kFirstFinal; ++g) {
        if (fit.fitted[g].empty()) continue;
        PixelCount on, open_count;
        for (int s : fit.fitted[g]) {
            const Syllable& syl = fit.syllables[s];
            const Glyph open = AndNot(kFull, fit.Others(syl, g));
            on.Add(And(open, syl.target));
            open_count.Add(open);
        }
        Glyph glyph{};
        for (int r = 0; r < 16; ++r)
            for (int bit = 0; bit < 16; ++bit)
                if (open_count.At(r, bit) > 0 && 4 * on.At(r, bit) >= 3 * open_count.At(r, bit))
                    glyph[r] |= static_cast<uint16_t>(1u << bit);
        fit.font[g] = glyph;
    }
}

// (c) Per pixel, turn a glyph's pixel on where more than half of its fitted
// syllables have it on with no other part covering it; repeat until nothing
// changes. Syllables in which another part covers the pixel count against
// it, so a stroke that Unifont moves for a few neighbours (the vowel that
// sits one row lower over a final ㄴ) is not copied into a consonant that
// also meets the vowel where it belongs.
void RefineByMajority(HangulFit& fit) {
    for (bool changed = true; changed;) {
        changed = false;
        for (int g = 0; g < kGlyphs; ++g) {
            if (fit.fitted[g].empty()) continue;
            PixelCount wanted;
            for (int s : fit.fitted[g]) {
                const Syllable& syl = fit.syllables[s];
                wanted.Add(AndNot(syl.target, fit.Others(syl, g)));
            }
            const int n = static_cast<int>(fit.fitted[g].size());
            for (int r = 0; r < 16; ++r)
                for (int bit = 0; bit < 16; ++bit) {
                    const auto mask = static_cast<uint16_t>(1u << bit);
                    if (!(fit.font[g][r] & mask) && 2 * wanted.At(r, bit) > n) {
                        fit.font[g][r] |= mask;
                        changed = true;
                    }
                }
        }
    }
}

struct Score {
    double mean_mismatch;
    double exact_share;
    int inexact_without_final;
};

Score Evaluate(const HangulFit& fit) {
    long total = 0;
    int exact = 0, inexact_without_final = 0;
    for (const Syllable& s : fit.syllables) {
        Glyph diff;
        const Glyph c = fit.Compose(s);
        for (int r = 0; r < 16; ++r) diff[r] = c[r] ^ s.target[r];
        const int n = Popcount(diff);
        total += n;
        exact += n == 0;
        if (n != 0 && s.F == 0) ++inexact_without_final;
    }
    return {static_cast<double>(total) / kSyllables, static_cast<double>(exact) / kSyllables, inexact_without_final};
}

// With --report the Hangul fit's figures are printed; a build says nothing
// of them.
std::array<Glyph, kGlyphs> MakeHangul(const HexFont& hex, bool report) {
    HangulFit fit = LoadSyllables(hex);
    FitConsonantImages(fit);
    FitMedialImages(fit);
    RefineByMajority(fit);
    for (int g = 0; g < kGlyphs; ++g)
        if (IsBlankSlot(g)) fit.font[g] = Glyph{};
    const Score score = Evaluate(fit);
    if (report)
        std::printf(
            "make_fonts: Hangul fit: mean mismatch %.3f pixels/syllable, %.1f %% exact, "
            "%d syllables without a final inexact\n",
            score.mean_mismatch, 100.0 * score.exact_share, score.inexact_without_final);
    return fit.font;
}

// ---------------------------------------------------------------------------
// The bold Hangul. Every stroke grows one pixel thicker, but the program draws
// three glyphs over each other, and a jamo that thickens towards its neighbour
// closes the gap between them: ㅃ's last stem runs into ㅐ in 빽, ㄱ into ㅏ in
// 과. So each column of each glyph thickens to its own side, right as the
// English bold does or left, or moves over as it thickens (BoldRow), and the
// sides are chosen on the composed syllables (below).

// The one use of the last column: a glyph that would still keep a thin stem,
// which are ㅐ ㅒ ㅔ ㅖ ㅙ ㅞ without a final, whose right stem stands in
// column 14 with a one-pixel gap on its left. There the stem's lone pixels
// take column 15, and so do the stem's other pixels next to them (its
// crossing with the tick), so the stem stays straight.
Glyph BoldHangulGlyph(const Glyph& g, uint16_t left, uint16_t move) {
    Glyph b = BoldRows(g, left, move);
    if (!HasThinStem(b)) return b;
    for (uint16_t& row : b) row |= static_cast<uint16_t>((row & 0x0002 & ~(row << 1) & ~(row >> 1)) >> 1);
    for (bool grown = true; grown;) {
        grown = false;
        for (size_t r = 0; r < b.size(); ++r) {
            const bool beside = (r > 0 && (b[r - 1] & 1)) || (r + 1 < b.size() && (b[r + 1] & 1));
            if ((b[r] & 0x0002) && !(b[r] & 0x0001) && beside) {
                b[r] |= 0x0001;
                grown = true;
            }
        }
    }
    return b;
}

// A gap of a plain syllable: in one row, a run of background pixels with ink
// on both sides. The bold loses it when it sets every pixel from the ink on
// its left to the ink on its right, so that the two strokes read as one; a
// stroke that moves over as it thickens leaves the gap beside its new place.
// `pixels` holds that span.
struct Gap {
    int row;
    uint16_t pixels;
};

std::vector<Gap> GapsOf(const Glyph& g) {
    std::vector<Gap> gaps;
    for (int r = 0; r < 16; ++r)
        for (int bit = 14; bit > 0; --bit) {
            const auto m = static_cast<uint16_t>(1u << bit);
            if ((g[r] & m) || !(g[r] & (m << 1))) continue;  // a gap starts right of ink
            uint16_t run = 0;
            int end = bit;
            for (; end >= 0 && !(g[r] & (1u << end)); --end) run |= static_cast<uint16_t>(1u << end);
            if (end >= 0) gaps.push_back({r, static_cast<uint16_t>(run | run << 1 | 1u << end)});
        }
    return gaps;
}

// The rows of `bold` in which a gap of `gaps` is lost.
int LostRows(const Glyph& bold, const std::vector<Gap>& gaps) {
    int rows = 0, last = -1;
    for (const Gap& gap : gaps)
        if (gap.row != last && (bold[gap.row] & gap.pixels) == gap.pixels) {
            ++rows;
            last = gap.row;
        }
    return rows;
}

// Pixels of a composed syllable that stay one pixel wide under or over
// another such pixel: short thin strokes, which HasThinStem lets pass.
int ThinPixels(const Glyph& g) {
    std::array<uint16_t, 16> lone;
    for (int r = 0; r < 16; ++r) lone[r] = static_cast<uint16_t>(g[r] & ~(g[r] << 1) & ~(g[r] >> 1));
    int n = 0;
    for (int r = 0; r < 16; ++r)
        n += std::popcount(static_cast<uint16_t>(lone[r] & ((r > 0 ? lone[r - 1] : 0) | (r < 15 ? lone[r + 1] : 0))));
    return n;
}

// The sides are chosen by descent: glyph by glyph, every choice of sides for
// the columns where it matters, and then each column moving or not, is tried
// on all the syllables that use the glyph, with the other glyphs as they
// stand, and the cheapest is kept; the rounds go on until no glyph changes. A
// syllable that keeps a thin stem costs most, then one that loses gaps in 3 or
// more rows, then each row that loses one, then each pixel of a short thin
// stroke. Last, and mostly to break ties, each column that grows left or moves
// and each pixel that growth puts in the first column, against the last
// column of the syllable before.
struct BoldChoice {
    std::array<uint16_t, kGlyphs> left{}, move{};
    std::array<Glyph, kGlyphs> bold{};
};

BoldChoice ChooseBoldSides(const std::array<Glyph, kGlyphs>& plain) {
    std::vector<Parts> parts(kSyllables);
    std::vector<std::vector<Gap>> gaps(kSyllables);
    std::array<std::vector<int>, kGlyphs> uses;
    for (int s = 0; s < kSyllables; ++s) {
        parts[s] = GlyphsOf(s / 588 + 1, (s % 588) / 28 + 1, s % 28);
        gaps[s] = GapsOf(Or(Or(plain[parts[s].initial], plain[parts[s].medial]), plain[parts[s].final_]));
        for (int g : {parts[s].initial, parts[s].medial, parts[s].final_}) uses[g].push_back(s);
    }
    BoldChoice choice;
    for (int g = 0; g < kGlyphs; ++g) choice.bold[g] = BoldHangulGlyph(plain[g], 0, 0);

    auto cost = [&](int g, uint16_t left, uint16_t move, const Glyph& bold) {
        long total = std::popcount(left) + 3 * std::popcount(move);
        for (int r = 0; r < 16; ++r) total += (bold[r] & ~plain[g][r]) >> 15;
        for (int s : uses[g]) {
            Glyph composed = bold;
            for (int other : {parts[s].initial, parts[s].medial, parts[s].final_})
                if (other != g) composed = Or(composed, choice.bold[other]);
            if (HasThinStem(composed)) {
                total += 1000000;
                continue;
            }
            const int lost = LostRows(composed, gaps[s]);
            total += 100 * lost + (lost >= 3 ? 10000 : 0) + 30 * ThinPixels(composed);
        }
        return total;
    };
    for (bool changed = true; changed;) {
        changed = false;
        for (int g = 0; g < kGlyphs; ++g) {
            // The columns in which some pixel has background beside it.
            uint16_t open = 0;
            for (uint16_t row : plain[g]) open |= static_cast<uint16_t>(row & ~((row << 1) & (row >> 1)));
            long best = cost(g, choice.left[g], choice.move[g], choice.bold[g]);
            auto consider = [&](uint16_t left, uint16_t move) {
                const Glyph bold = BoldHangulGlyph(plain[g], left, move);
                const long c = cost(g, left, move, bold);
                if (c < best) {
                    best = c;
                    choice.left[g] = left;
                    choice.move[g] = move;
                    choice.bold[g] = bold;
                    changed = true;
                }
            };
            const uint16_t move = choice.move[g];
            for (uint16_t left = open;; left = static_cast<uint16_t>((left - 1) & open)) {
                consider(left, move);
                if (left == 0) break;
            }
            for (int bit = 0; bit < 16; ++bit) {
                const auto m = static_cast<uint16_t>(1u << bit);
                if (!(open & m)) continue;
                const uint16_t left = choice.left[g], toggled = static_cast<uint16_t>(choice.move[g] ^ m);
                consider(static_cast<uint16_t>(left & ~m), toggled);
                consider(static_cast<uint16_t>(left | m), toggled);
            }
        }
    }
    return choice;
}

std::vector<uint8_t> HangulBytes(const std::array<Glyph, kGlyphs>& font) {
    std::vector<uint8_t> bytes;
    bytes.reserve(kGlyphs * 32);
    for (const Glyph& g : font)
        for (uint16_t r : g) {
            bytes.push_back(static_cast<uint8_t>(r >> 8));
            bytes.push_back(static_cast<uint8_t>(r & 0xFF));
        }
    return bytes;
}

// ---------------------------------------------------------------------------
// Console font: code page 437 order, Unifont's 8-wide glyphs.

// Code page 437 as Unicode: codes 1..31 (the VGA text mode's graphic
// characters; 0 is blank) and 128..255. 32..126 are ASCII, 127 is U+2302.
// clang-format off
constexpr uint16_t kCp437Low[32] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};
// clang-format on

uint32_t Cp437ToUnicode(int code) {
    if (code < 32) return kCp437Low[code];
    if (code < 127) return static_cast<uint32_t>(code);
    if (code == 127) return 0x2302;
    return kCp437High[code - 128];
}

std::string MakeConsoleHeader(const HexFont& hex) {
    std::ostringstream out;
    out << "// Generated by tools/buildtime/make_fonts from GNU Unifont (GPL-2.0-or-later); do not edit.\n"
           "// 8 x 16 glyphs in code page 437 order, then the Hangul syllables at 16 x 16;\n"
           "// row byte bit 7 = leftmost pixel.\n"
           "#pragma once\n\n"
           "inline constexpr unsigned char kConsoleFont[256][16] = {\n";
    for (int code = 0; code < 256; ++code) {
        const uint32_t cp = Cp437ToUnicode(code);
        const auto* rows = cp != 0 ? hex.Narrow(cp) : nullptr;
        out << "    {";
        for (int r = 0; r < 16; ++r) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "0x%02X", rows ? (*rows)[r] : 0);
            out << buf << (r < 15 ? ", " : "");
        }
        out << "},\n";
    }
    out << "};\n\n";
    // The host's help over the picture speaks Korean too: every Hangul
    // syllable, U+AC00 on, 16 x 16, two bytes a row (the left half first).
    out << "inline constexpr char32_t kConsoleHangulFirst = 0xAC00;\n"
           "inline constexpr unsigned char kConsoleHangul[11172][32] = {\n";
    for (uint32_t cp = 0xAC00; cp <= 0xD7A3; ++cp) {
        const auto* rows = hex.Wide(cp);
        out << "{";
        for (int b = 0; b < 32; ++b) out << (rows ? static_cast<int>((*rows)[b]) : 0) << (b < 31 ? "," : "");
        out << "},\n";
    }
    out << "};\n";
    return out.str();
}

// ---------------------------------------------------------------------------

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write " + path);
}
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, std::string(bytes.begin(), bytes.end()));
}

}  // namespace

int Run(int argc, char** argv) {
    const bool report = argc == 5 && std::string(argv[4]) == "--report";
    if (argc != 4 && !report) {
        std::fprintf(stderr, "usage: make_fonts <unifont.hex> <data dir> <console_font.h> [--report]\n");
        return 2;
    }
    const HexFont hex = ReadHex(argv[1]);
    const std::string dir = argv[2];

    const std::vector<uint8_t> eng = MakeEnglish(hex);
    WriteFile(dir + "/ENG1.FNT", eng);
    WriteFile(dir + "/ENG2.FNT", MakeEnglishBold(eng));

    const std::array<Glyph, kGlyphs> han = MakeHangul(hex, report);
    WriteFile(dir + "/HAN1.FNT", HangulBytes(han));
    WriteFile(dir + "/HAN2.FNT", HangulBytes(ChooseBoldSides(han).bold));

    WriteFile(argv[3], MakeConsoleHeader(hex));
    return 0;
}

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const Failure& failure) {
        std::fprintf(stderr, "make_fonts: error: %s\n", failure.message.c_str());
        return 1;
    }
}

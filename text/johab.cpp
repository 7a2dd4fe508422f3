// Johab decoding and the composition of one Hangul syllable from an initial,
// a medial and a final jamo glyph, each from the bank its neighbours choose.
#include "text/johab.h"

#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "text/fonts.h"

int16_t JohabIndex[3][32];
int16_t MedialBank[2][20];
int16_t VowelBank[3][22];
int16_t JohabInitial;
int16_t JohabMedial;
int16_t JohabFinal;

void FillJamoTables() {
    for (auto& row : JohabIndex)
        for (int16_t& v : row) v = ReadDataNumber();
    for (auto& row : MedialBank)
        for (int16_t& v : row) v = ReadDataNumber();
    for (auto& row : VowelBank)
        for (int16_t& v : row) v = ReadDataNumber();
}

void SplitJohab(const std::string& text) {
    const int16_t a = static_cast<uint8_t>(text.front());
    const int16_t b = static_cast<uint8_t>(text.back());
    JohabInitial = static_cast<int16_t>((a & 0x7C) / 4);
    JohabMedial = static_cast<int16_t>((a & 3) * 8 + (b & 0xE0) / 32);
    JohabFinal = static_cast<int16_t>(b & 0x1F);
}

void DrawHangulGlyph(int16_t& x, int16_t y, const std::string& text, int16_t colour) {
    SplitJohab(text);
    const int16_t i = JohabIndex[0][JohabInitial];
    const int16_t m = JohabIndex[1][JohabMedial];
    const int16_t f = JohabIndex[2][JohabFinal];

    // The final's shape follows the vowel; the vowel's follows the initial
    // and whether a final sits under it; the initial's follows the vowel and
    // whether a final takes room below.
    const int16_t final_bank = VowelBank[0][m];
    int16_t medial_bank;
    int16_t initial_bank;
    if (f != 0) {
        medial_bank = MedialBank[1][i];
        initial_bank = VowelBank[2][m];
    } else {
        medial_bank = MedialBank[0][i];
        initial_bank = VowelBank[1][m];
    }

    // An absent part still adds glyph 0 of its bank, which the font keeps blank.
    const int16_t initial_word = static_cast<int16_t>(i * 16 + initial_bank * 320);
    const int16_t medial_word = static_cast<int16_t>(2560 + m * 16 + medial_bank * 352);
    const int16_t final_word = static_cast<int16_t>(3968 + f * 16 + final_bank * 448);

    int16_t rows[16] = {};
    for (int16_t r = 0; r < 16; ++r) {
        rows[r] = static_cast<int16_t>(rows[r] | HanFont[initial_word + r]);
        rows[r] = static_cast<int16_t>(rows[r] | HanFont[medial_word + r]);
        rows[r] = static_cast<int16_t>(rows[r] | HanFont[final_word + r]);
        // Bit 15 of the row is pixel x; only the set bits are drawn.
        DrawLine(x, static_cast<int16_t>(y + r), static_cast<int16_t>(x + 15), static_cast<int16_t>(y + r), colour,
                 rows[r]);
    }
    x = static_cast<int16_t>(x + 16);
}

// The three built-in palettes. Loading one fills CurPal only; the scene
// reveals it afterwards with a fade or ShowPalLevel.
#include "palette/presets.h"

#include "palette/palette.h"

namespace {

// red, green, blue of entries 0..15
const int16_t Preset1[16][3] = {
    {0, 0, 0},   {25, 57, 63}, {18, 50, 63}, {13, 45, 58}, {6, 38, 51},  {0, 32, 45},  {63, 0, 0},   {63, 35, 0},
    {63, 45, 0}, {63, 55, 0},  {38, 38, 38}, {43, 43, 43}, {48, 48, 48}, {53, 53, 53}, {58, 58, 58}, {63, 63, 63},
};

const int16_t Preset2[16][3] = {
    {0, 0, 0},   {0, 0, 2},    {0, 2, 3},    {0, 3, 5},    {0, 4, 6},    {1, 5, 8},    {1, 6, 11},   {2, 9, 14},
    {4, 14, 22}, {11, 23, 33}, {20, 33, 43}, {29, 41, 51}, {34, 47, 56}, {39, 50, 59}, {46, 55, 62}, {63, 63, 63},
};

const int16_t Preset4[16][3] = {
    {0, 0, 0},    {29, 0, 0},   {34, 6, 0},   {41, 18, 3},  {43, 20, 6},  {46, 23, 9},  {49, 27, 13}, {52, 30, 17},
    {55, 34, 22}, {57, 38, 27}, {59, 43, 32}, {61, 47, 37}, {63, 52, 43}, {63, 55, 46}, {63, 59, 54}, {63, 63, 63},
};

// The result points at the first of sixteen rows, so a caller reads entry i as preset[i][0..2]. A
// number without a table, 3 included, gives null, which both callers must test before indexing.
const int16_t (*PresetTable(int16_t n))[3] {
    switch (n) {
        case 1: return Preset1;
        case 2: return Preset2;
        case 4: return Preset4;
        default: return nullptr;
    }
}

}  // namespace

void LoadPresetPalette(int16_t n) {
    const int16_t(*preset)[3] = PresetTable(n);
    if (preset == nullptr) return;
    // The final 0 keeps SetPalEntry from writing to the DAC, which it does only for 1. After
    // loading palette 1, CurPal entry 1 holds 25, 57, 63 while the screen keeps its old colours.
    for (int16_t i = 0; i < 16; ++i) SetPalEntry(i, preset[i][0], preset[i][1], preset[i][2], 0);
}

// Fills the caller's palette directly instead of going through SetPalEntry, so CurPal stays
// untouched unless it is the one passed in.
void GetPresetPalette(int16_t n, Palette& pal) {
    const int16_t(*preset)[3] = PresetTable(n);
    if (preset == nullptr) return;
    for (int16_t i = 0; i < 16; ++i) {
        pal.red[i] = preset[i][0];
        pal.green[i] = preset[i][1];
        pal.blue[i] = preset[i][2];
    }
}

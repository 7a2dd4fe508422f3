// The built-in palettes 1, 2 and 4.
#pragma once
#include <cstdint>

void LoadPresetPalette(int16_t n);

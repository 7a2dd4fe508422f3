// The built-in palettes 1, 2 and 4.
#pragma once
#include <cstdint>

#include "palette/palette.h"

void LoadPresetPalette(int16_t n);

// Built-in palette n as levels, for the art tools; pal is left alone for
// any other n.
void GetPresetPalette(int16_t n, Palette& pal);

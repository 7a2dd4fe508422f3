// Not yet built: filled in by its own change.
#include "palette/presets.h"

void LoadPresetPalette(int16_t) {}

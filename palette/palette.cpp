// Not yet built: filled in by its own change.
#include "palette/palette.h"

void SetPalEntry(int16_t, int16_t, int16_t, int16_t, int16_t) {}
void SetGoalEntry(int16_t, int16_t, int16_t, int16_t) {}
void ReadDacRange(int16_t&, int16_t&) {}
void ShowPalLevel(int16_t) {}
void BlackoutDac() {}
void WriteDacEntry(int16_t, int16_t, int16_t, int16_t) {}
void ReadDacEntry(int16_t, int16_t&, int16_t&, int16_t&) {}

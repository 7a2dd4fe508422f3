// The face the boards build: the outline's half-widths and the picks of
// boards 2 to 5.
#pragma once
#include <cstdint>

// Face outline half-widths, indexed 1..3 (element 0 unused).
extern int16_t SliderVal[4];
extern int16_t Choice2;
extern int16_t Choice3;
extern int16_t Choice4;
extern int16_t Choice5;

void DrawFaceOutline(int16_t cx, int16_t top, int16_t colour);

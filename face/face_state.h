// The face the boards build: outline half-widths (SliderVal, in
// app/shared/globals.h) and the picks of boards 2 to 5.
#pragma once
#include <cstdint>

extern int16_t Choice2;
extern int16_t Choice3;
extern int16_t Choice4;
extern int16_t Choice5;

void DrawFaceOutline(int16_t cx, int16_t top, int16_t colour);

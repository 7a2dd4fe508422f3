// Palette fades: scaled (FadeIn, FadeOut) and stepping (FadeToColor,
// ConvergeToGoal).
#pragma once
#include <cstdint>

void FadeIn(int16_t delay);
void FadeOut(int16_t delay);
void FadeToColor(int16_t red, int16_t green, int16_t blue, int16_t delay);
void ConvergeToGoal(int16_t delay);

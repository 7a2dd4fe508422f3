// Not yet built: filled in by its own change.
#include "palette/fades.h"

void FadeIn(int16_t) {}
void FadeOut(int16_t) {}
void FadeToColor(int16_t, int16_t, int16_t, int16_t) {}
void ConvergeToGoal(int16_t) {}

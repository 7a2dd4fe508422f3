// Not yet built: filled in by its own change.
#include "face/face_state.h"

void DrawFaceOutline(int16_t, int16_t, int16_t) {}
int16_t Choice2; int16_t Choice3; int16_t Choice4; int16_t Choice5;

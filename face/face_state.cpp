// The face state that the boards build and the outline drawn from it.
#include "face/face_state.h"

#include "platform/graphics.h"

int16_t SliderVal[4];
int16_t Choice2;
int16_t Choice3;
int16_t Choice4;
int16_t Choice5;

// Twelve vertices symmetric about column cx, joined by eleven solid lines;
// the last vertex is not joined back to the first, so the top stays open.
// Board 1 measures FACE.DAT from exactly these pixels.
void DrawFaceOutline(int16_t cx, int16_t top, int16_t colour) {
    const int16_t s1 = SliderVal[1];
    const int16_t s2 = SliderVal[2];
    const int16_t s3 = SliderVal[3];
    DrawLine(cx + 23, top, cx + 23, top + 10, colour, SolidStyle);
    DrawLineTo(cx + s1, top + 20, colour, SolidStyle);
    DrawLineTo(cx + s2, top + 40, colour, SolidStyle);
    DrawLineTo(cx + s3, top + 50, colour, SolidStyle);
    DrawLineTo(cx + 2, top + 60, colour, SolidStyle);
    DrawLineTo(cx - 2, top + 60, colour, SolidStyle);
    DrawLineTo(cx - s3, top + 50, colour, SolidStyle);
    DrawLineTo(cx - s2, top + 40, colour, SolidStyle);
    DrawLineTo(cx - s1, top + 20, colour, SolidStyle);
    DrawLineTo(cx - 23, top + 10, colour, SolidStyle);
    DrawLineTo(cx - 23, top, colour, SolidStyle);
}

// The reveal: the progress row is completed, the screen fades to black, a
// marquee frames a fresh screen, a short animation plays at the top left
// and the outline measured on board 1 is rendered as a shaded face.
#include <cmath>

#include "face/boards.h"
#include "face/face_state.h"
#include "palette/fades.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "picture/image_blocks.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/periodic_event.h"
#include "platform/system.h"
#include "text/draw_text.h"

namespace {

// The shading is defined with pi to eight digits (for the widths board 1
// can write, the exact value would round every pixel the same way).
constexpr double kPi = 3.1415926;

// One copy is 13 characters of 8 pixels; the bottom text is the top one
// turned by five characters, so the two edges run out of step.
constexpr int16_t kMarqueeCopyWidth = 104;
constexpr int16_t kMarqueeCopies = 7;
constexpr int16_t kMarqueeBottomY = 463;

// The face is centred on column 320; FACE.DAT row r goes to screen row 200 + r.
constexpr int16_t kFaceCentreX = 320;
constexpr int16_t kFaceTopRow = 200;
constexpr int16_t kFaceRows = 60;

void PutBoard5Thumbnail() {
    ImageStrip options = CreateStrip(3244, 7);
    LoadImageFrames("BOARD5a.SPR", options);
    PutImageFrame(505, 362, Choice5, options, 1);
    FreeStrip(options);
}

void DrawMarquee() {
    for (int16_t k = 1; k <= kMarqueeCopies; ++k) {
        int16_t x = kMarqueeCopyWidth * (k - 1);
        DrawText(x, 0, "MORAVINKA 3  ", 14, 4);
        x = kMarqueeCopyWidth * (k - 1);
        DrawText(x, kMarqueeBottomY, "INKA 3  MORAV", 14, 4);
    }
}

void PutFrames(const ImageStrip& strip, int16_t x, int16_t first, int16_t last) {
    for (int16_t f = first; f <= last; ++f) {
        PutImageFrame(x, 40, f, strip, 1);
        DelayMicro(30000);
    }
}

// Three places play the run; they end on frames 1, 5 and 9 and keep them.
void PlayAnimation() {
    ImageStrip strip = CreateStrip(1656, 13);
    LoadImageFrames("ANI1.SPR", strip);
    PutFrames(strip, 40, 1, 12);
    PutImageFrame(40, 40, 1, strip, 1);
    PutFrames(strip, 95, 1, 12);
    PutFrames(strip, 95, 1, 5);
    PutFrames(strip, 150, 1, 12);
    PutFrames(strip, 150, 1, 9);
    FreeStrip(strip);
}

// Lit from the left: the steepest angles on the left side are the
// lightest skin tone.
int16_t ShadeOfAngle(int16_t a) {
    if (a <= -60) return 14;
    if (a <= -45) return 13;
    if (a <= 44) return 12;
    if (a <= 59) return 11;
    return 10;
}

// Each row is swept through the angles -90..90; a later angle paints over
// an earlier one that lands on the same pixel. nearbyint in the default
// rounding mode takes an exact half to the even neighbour.
void DrawShadedFace() {
    CloseFile();
    OpenFile("FACE.DAT", ForInput);
    for (int16_t r = 1; r <= kFaceRows; ++r) {
        const int16_t w = ReadIntItem();
        for (int16_t a = -90; a <= 90; ++a) {
            const int16_t x = static_cast<int16_t>(std::nearbyint(w * std::sin(a * kPi / 180)));
            SetPixel(kFaceCentreX + x, kFaceTopRow + r, ShadeOfAngle(a));
        }
    }
    CloseFile();
}

}  // namespace

void RevealScene() {
    IndicatorTimerOn();
    PutBoard5Thumbnail();
    for (int16_t i = 0; i <= 15; ++i) SetGoalEntry(i, 0, 0, 0);
    IndicatorTimerOff();
    ConvergeToGoal(30000);
    FillBox(0, 0, 640, 480, 0);
    DrawMarquee();
    LoadPresetPalette(4);
    FadeIn(30000);
    PlayAnimation();
    DrawShadedFace();
}

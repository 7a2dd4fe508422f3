// Board 1: the user widens or narrows the face outline at three heights;
// done measures the outline, fills the right half with the skin colour and
// writes the half-widths to FACE.DAT.
#include "face/board_loop.h"
#include "face/boards.h"
#include "face/face_state.h"
#include "palette/fades.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "picture/image_blocks.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/mouse.h"

namespace {

// The boards' own entries: three dim grey-purples and the skin tone, in
// place of preset 1's reds and oranges.
const PalEntry kBoardEntries[] = {{6, 35, 30, 36}, {7, 32, 27, 33}, {8, 28, 23, 29}, {9, 63, 49, 37}};

constexpr HitRect kDoneRect{352, 309, 61, 12};
constexpr HitRect kIncreaseColumn{352, 192, 26, 103};
constexpr HitRect kDecreaseColumn{387, 192, 26, 103};
constexpr HitRect kRects[] = {kDoneRect, kIncreaseColumn, kDecreaseColumn};
enum : int16_t { kIncrease = 1, kDecrease = 2 };

// Outline placement on the board.
constexpr int16_t kCentreX = 285;
constexpr int16_t kTop = 223;
constexpr int16_t kOutlineColour = 14;
constexpr int16_t kSkinColour = 9;

// One button row per SliderVal index: the pointer rows that select it,
// where its buttons are put and the bounds of its value.
struct ButtonRow {
    int16_t first_y;
    int16_t last_y;
    int16_t image_y;
    int16_t lowest;
    int16_t highest;
};
constexpr ButtonRow kRows[4] = {{}, {192, 215, 190, 20, 23}, {232, 255, 230, 16, 21}, {272, 295, 270, 10, 18}};

constexpr int16_t kIncreaseImageX = 350;
constexpr int16_t kDecreaseImageX = 385;
enum : int16_t { kIncreaseUp = 1, kDecreaseUp = 2, kIncreaseDown = 3, kDecreaseDown = 4 };

ImageStrip ButtonStrip;

// The SliderVal index of the button row at pointer y, 0 between the rows.
int16_t ButtonRowAt(int16_t y) {
    for (int16_t k = 1; k <= 3; ++k)
        if (y >= kRows[k].first_y && y <= kRows[k].last_y) return k;
    return 0;
}

void DrawHandle(int16_t x, int16_t y) { DrawBox(x, y, x + 6, y + 6, 15); }

// The outline and a square handle on each adjustable vertex, right side
// from the top down, then left side from the bottom up.
void DrawOutlineAndHandles() {
    DrawFaceOutline(kCentreX, kTop, kOutlineColour);
    DrawHandle(282 + SliderVal[1], 240);
    DrawHandle(282 + SliderVal[2], 260);
    DrawHandle(282 + SliderVal[3], 270);
    DrawHandle(282 - SliderVal[3], 270);
    DrawHandle(282 - SliderVal[2], 260);
    DrawHandle(282 - SliderVal[1], 240);
}

void RedrawFace() {
    LoadAndPutImage(225, 183, "BOARD1a.SPR", 1);
    DrawOutlineAndHandles();
}

// A press in a button column. The row comes from the y of the polling read;
// a press between the rows changes nothing but still redraws.
void PressColumn(int16_t column, int16_t y) {
    const int16_t k = ButtonRowAt(y);
    const int16_t x = column == kIncrease ? kIncreaseImageX : kDecreaseImageX;
    MouseHide();
    if (k != 0) PutImageFrame(x, kRows[k].image_y, column == kIncrease ? kIncreaseDown : kDecreaseDown, ButtonStrip, 1);
    MouseWaitRelease();
    if (k != 0) {
        PutImageFrame(x, kRows[k].image_y, column == kIncrease ? kIncreaseUp : kDecreaseUp, ButtonStrip, 1);
        if (column == kIncrease) {
            SliderVal[k] = SliderVal[k] + 1;
            if (SliderVal[k] > kRows[k].highest) SliderVal[k] = kRows[k].highest;
        } else {
            SliderVal[k] = SliderVal[k] - 1;
            if (SliderVal[k] < kRows[k].lowest) SliderVal[k] = kRows[k].lowest;
        }
    }
    RedrawFace();
    MouseShow();
}

// The outline is drawn once more over the screen as it is (the handles
// stay where it does not cross them); each row is then scanned from the
// centre for the outline colour, filling with the skin colour on the way,
// and the distance reached is the row's half-width.
void WriteFaceFile() {
    CloseFile();
    OpenFile("FACE.DAT", ForOutput);
    DrawFaceOutline(kCentreX, kTop, kOutlineColour);
    for (int16_t y = kTop; y <= kTop + 60; ++y) {
        int16_t x = kCentreX;
        while (x <= kCentreX + 60 && GetPixel(x, y) != kOutlineColour) {
            SetPixel(x, y, kSkinColour);
            ++x;
        }
        WriteIntLine(x - kCentreX);
    }
    CloseFile();
}

}  // namespace

void GetBoardPalette(Palette& pal) {
    GetPresetPalette(1, pal);
    for (const PalEntry& e : kBoardEntries) {
        pal.red[e.index] = e.red;
        pal.green[e.index] = e.green;
        pal.blue[e.index] = e.blue;
    }
}

void Board1Scene() {
    for (const PalEntry& e : kBoardEntries) SetGoalEntry(e.index, e.red, e.green, e.blue);
    ButtonStrip = CreateStrip(452, 7);
    LoadAndPutImage(220, 160, "BOARD1.SPR", 1);
    LoadImageFrames("BOARD1b.SPR", ButtonStrip);
    SliderVal[1] = 21;
    SliderVal[2] = 19;
    SliderVal[3] = 14;
    DrawOutlineAndHandles();
    // The screen is all white when the board starts; this brings the board
    // palette in over what has been drawn unseen.
    ConvergeToGoal(30000);

    MouseShow();
    for (;;) {
        int16_t y = 0;
        const int16_t hit = WaitForBoardPress(kRects, 1, y);
        if (hit == DoneHit) break;
        PressColumn(hit, y);
    }

    FreeStrip(ButtonStrip);
    PressDoneButton(350, 307);
    WriteFaceFile();
    DissolveClosingPicture("BOARD1X.SPR", 170, 220, 160);
}

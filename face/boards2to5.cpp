// Boards 2 to 5: on each the user picks one of three options for a face
// part. Every board first puts a thumbnail of the step before it into the
// progress row.
#include "face/board_loop.h"
#include "face/boards.h"
#include "face/face_state.h"
#include "picture/image_blocks.h"
#include "platform/mouse.h"
#include "platform/periodic_event.h"

namespace {

constexpr HitRect kDoneRect{404, 281, 61, 12};
constexpr HitRect kRects[] = {kDoneRect, {173, 205, 71, 89}, {250, 205, 71, 89}, {327, 205, 71, 89}};

// Where option k (1..3) is put; frame k is its normal look, frame k + 3
// its highlighted look.
constexpr int16_t kOptionX[4] = {0, 173, 250, 327};
constexpr int16_t kOptionY = 205;

constexpr int16_t kPanelX = 168;
constexpr int16_t kPanelY = 183;
constexpr int16_t kThumbnailY = 362;

constexpr int16_t kOptionStripLastWord = 3244;
constexpr int16_t kOptionStripFrames = 7;

ImageStrip OptionStrip;

void LoadOptionStrip(const char* name) {
    OptionStrip = CreateStrip(kOptionStripLastWord, kOptionStripFrames);
    LoadImageFrames(name, OptionStrip);
}

// The previous board's pick, from a strip of its own that is freed before
// this board loads its options.
void PutThumbnail(const char* name, int16_t choice, int16_t x) {
    ImageStrip previous = CreateStrip(kOptionStripLastWord, kOptionStripFrames);
    LoadImageFrames(name, previous);
    PutImageFrame(x, kThumbnailY, choice, previous, 1);
    FreeStrip(previous);
}

// The other two options get their normal look back, then k is highlighted.
// The highlight shows at the press, before the release.
void PickOption(int16_t k) {
    MouseHide();
    for (int16_t other = 1; other <= 3; ++other)
        if (other != k) PutImageFrame(kOptionX[other], kOptionY, other, OptionStrip, 1);
    PutImageFrame(kOptionX[k], kOptionY, k + 3, OptionStrip, 1);
    MouseWaitRelease();
}

// The loop and the closing; done counts only once an option is picked.
void RunPartBoard(int16_t& result) {
    MouseShow();
    int16_t pick = 0;
    for (;;) {
        int16_t y = 0;
        const int16_t hit = WaitForBoardPress(kRects, pick != 0 ? 1 : 0, y);
        if (hit == DoneHit) break;
        PickOption(hit);
        pick = hit;
        MouseShow();
    }

    FreeStrip(OptionStrip);
    PressDoneButton(402, 279);
    result = pick;
    DissolveClosingPicture("BOARD2X.SPR", 119, kPanelX, kPanelY);
}

}  // namespace

void Board2Scene() {
    IndicatorTimerOn();
    LoadOptionStrip("BOARD2a.SPR");
    LoadAndPutImage(kPanelX, kPanelY, "BOARD2.SPR", 1);
    DrawFaceOutline(99, 377, 15);
    RunPartBoard(Choice2);
}

void Board3Scene() {
    IndicatorTimerOn();
    PutThumbnail("BOARD2a.SPR", Choice2, 175);
    LoadOptionStrip("BOARD3a.SPR");
    LoadAndPutImage(kPanelX, kPanelY, "BOARD3.SPR", 1);
    RunPartBoard(Choice3);
}

void Board4Scene() {
    IndicatorTimerOn();
    PutThumbnail("BOARD3a.SPR", Choice3, 285);
    LoadOptionStrip("BOARD4a.SPR");
    LoadAndPutImage(kPanelX, kPanelY, "BOARD4.SPR", 1);
    RunPartBoard(Choice4);
}

void Board5Scene() {
    IndicatorTimerOn();
    PutThumbnail("BOARD4a.SPR", Choice4, 395);
    LoadOptionStrip("BOARD5a.SPR");
    LoadAndPutImage(kPanelX, kPanelY, "BOARD5.SPR", 1);
    RunPartBoard(Choice5);
}

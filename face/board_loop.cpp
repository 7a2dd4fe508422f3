// The board mouse loop and the closing of a board.
#include "face/board_loop.h"

#include "picture/image_blocks.h"
#include "picture/picture_file.h"
#include "platform/mouse.h"
#include "platform/periodic_event.h"

namespace {

int16_t PointerIn(const HitRect& r) { return MouseInRect(r.left, r.top, r.width, r.height); }

}  // namespace

// The loop reacts to the button's state, not to its change: a left button
// held outside every rectangle acts as soon as the pointer moves onto one.
// Any other button state is ignored without waiting for its release.
int16_t WaitForBoardPress(std::span<const HitRect> rects, int16_t done_enabled, int16_t& press_y) {
    for (;;) {
        int16_t buttons = 0, x = 0, y = 0;
        do {
            MouseStatus(buttons, x, y);
        } while (buttons == 0);
        if (buttons != LeftButton) continue;
        for (int16_t i = 0; i < static_cast<int16_t>(rects.size()); ++i) {
            if (PointerIn(rects[i]) == 1 && (i != DoneHit || done_enabled == 1)) {
                press_y = y;
                return i;
            }
        }
    }
}

void PressDoneButton(int16_t x, int16_t y) {
    MouseHide();
    LoadAndPutImage(x, y, "BOARD1c.SPR", 1);
    MouseWaitRelease();
}

void DissolveClosingPicture(const char* name, int16_t capacity, int16_t x, int16_t y) {
    PictureLines picture = CreatePicture(capacity);
    LoadPicture(name, picture);
    IndicatorTimerOff();
    DrawPictureDissolve(x, y, picture);
    picture.clear();
}

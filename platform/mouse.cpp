// The pointer services over the backend's pointer device.
#include "platform/mouse.h"

#include "platform/backend.h"
#include "platform/poll_point.h"

namespace {
// The driver's visibility counter: the pointer shows while it is 0.
int visibility = -1;

// Passes on changes only, so a second hide in a row does not reach the backend.
void Tell(bool before, bool after) {
    if (before != after) platform::CurrentBackend().PointerVisible(after);
}
}  // namespace

namespace platform {
void ResetMouse() { visibility = -1; }
int MouseVisibility() { return visibility; }
}  // namespace platform

void MouseReset(int16_t& status, int16_t& buttons) {
    PollPoint();
    if (!platform::CurrentBackend().MouseInstalled()) {
        status = 0;
        buttons = 0;
        return;
    }
    // Must come before the counter is overwritten, since the old value tells whether the pointer
    // was showing.
    Tell(visibility == 0, false);
    visibility = -1;
    status = -1;
    buttons = 3;
}

void MouseShow() {
    PollPoint();
    const bool was = visibility == 0;
    // The counter stops at 0, so extra shows are not saved up. Hides do add up: two from 0 give
    // -2, and two shows are needed to bring the pointer back.
    if (visibility < 0) ++visibility;
    Tell(was, visibility == 0);
}

void MouseHide() {
    PollPoint();
    const bool was = visibility == 0;
    --visibility;
    Tell(was, false);
}

void MouseStatus(int16_t& buttons, int16_t& x, int16_t& y) {
    PollPoint();
    const platform::PointerState p = platform::CurrentBackend().ReadPointer();
    buttons = p.buttons;
    x = p.x;
    y = p.y;
}

void MouseWaitRelease() {
    int16_t b = 0, x = 0, y = 0;
    // Each turn passes a poll point and reads the pointer, so the periodic event keeps running
    // while a button is held.
    do {
        MouseStatus(b, x, y);
    } while (b != 0);
}

int16_t MouseInRect(int16_t x, int16_t y, int16_t w, int16_t h) {
    int16_t b = 0, px = 0, py = 0;
    MouseStatus(b, px, py);
    // Both edges count as inside: x = 5 with w = 10 accepts 5 to 15.
    const int16_t right = static_cast<int16_t>(x + w);
    const int16_t bottom = static_cast<int16_t>(y + h);
    return (px >= x && px <= right && py >= y && py <= bottom) ? 1 : 0;
}

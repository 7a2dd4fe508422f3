// The pointer device: reset, visibility counter, status and hit tests.
#pragma once
#include <cstdint>

enum : int16_t { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

void MouseReset(int16_t& status, int16_t& buttons);
void MouseShow();
void MouseHide();
void MouseStatus(int16_t& buttons, int16_t& x, int16_t& y);
void MouseWaitRelease();
int16_t MouseInRect(int16_t x, int16_t y, int16_t w, int16_t h);

namespace platform {
// The driver's visibility counter (the pointer shows while it is 0).
int MouseVisibility();
// The driver as at program start: pointer hidden.
void ResetMouse();
}  // namespace platform

// What the five boards share: the mouse loop with its hit rectangles and
// the closing with the pressed done button and the dissolve.
#pragma once
#include <cstdint>
#include <span>

// A hit rectangle as MouseInRect takes it: both the right edge
// (left + width) and the bottom edge (top + height) belong to it.
struct HitRect {
    int16_t left;
    int16_t top;
    int16_t width;
    int16_t height;
};

// Index of the done rectangle in every board's list: it is tested first.
inline constexpr int16_t DoneHit = 0;

// Polls the pointer until the left button alone is down over one of the
// rectangles and returns the index of the first that holds the pointer,
// testing them in order with a fresh pointer read each. The done rectangle
// is always tested, but counts only while done_enabled is 1; otherwise the
// others are tested as if it had not been hit. press_y is the pointer's y
// at the polling read that saw the button.
int16_t WaitForBoardPress(std::span<const HitRect> rects, int16_t done_enabled, int16_t& press_y);

// Closing, first half: hides the pointer, puts the pressed done button at
// (x, y) and waits for the release.
void PressDoneButton(int16_t x, int16_t y);

// Closing, second half: loads the closing picture into an array of the
// given capacity, stops the indicator event and dissolves the picture at
// (x, y).
void DissolveClosingPicture(const char* name, int16_t capacity, int16_t x, int16_t y);

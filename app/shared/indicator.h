// The two indicator flip-books at the top of the board screens.
#pragma once
#include <cstdint>

#include "picture/image_blocks.h"

extern int16_t TickCount;

void LoadIndicatorImages();
void IndicatorTick();
void AnimateIndicator(const ImageStrip& strip, int16_t x);

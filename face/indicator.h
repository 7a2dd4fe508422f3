// The two indicator flip-books at the top of the board screens, played by
// the one-second periodic event.
#pragma once
#include <cstdint>

#include "picture/image_blocks.h"

// Creates the strips' storage and starts the tick count at 0 (done first,
// with the other global tables).
void CreateIndicatorStrips();
// Installs IndicatorTick as the periodic event's handler, the event off.
void ArmIndicatorTimer();
void LoadIndicatorImages();
void IndicatorTick();
void AnimateIndicator(const ImageStrip& strip, int16_t x);

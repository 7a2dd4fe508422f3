// The indicator flip-books: every three seconds of board time one of the
// two plays forwards and back, taking turns.
#include "face/indicator.h"

#include "platform/mouse.h"
#include "platform/periodic_event.h"
#include "platform/system.h"

namespace {
// The flip-books: 6 frames of 1253 words each, and the seconds counted
// towards the next one's turn. Only this file touches them.
ImageStrip IndicatorA;
ImageStrip IndicatorB;
int16_t TickCount;

constexpr int16_t kIndicatorTop = 15;
constexpr int16_t kIndicatorAX = 62;
constexpr int16_t kIndicatorBX = 296;
}  // namespace

void CreateIndicatorStrips() {
    IndicatorA = CreateStrip(1252, 6);
    IndicatorB = CreateStrip(1252, 6);
    // As every global table at the start of a run; a run after another in
    // the same process (the tests) starts counting afresh too.
    TickCount = 0;
}

void ArmIndicatorTimer() { ArmPeriodicEvent(IndicatorTick); }

void LoadIndicatorImages() {
    LoadImageFrames("MK3A.SPR", IndicatorA);
    LoadImageFrames("MK3B.SPR", IndicatorB);
}

void IndicatorTick() {
    TickCount = static_cast<int16_t>(TickCount + 1);
    if (TickCount == 3) {
        AnimateIndicator(IndicatorA, kIndicatorAX);
    } else if (TickCount == 6) {
        AnimateIndicator(IndicatorB, kIndicatorBX);
        TickCount = 0;
    }
}

void AnimateIndicator(const ImageStrip& strip, int16_t x) {
    for (int16_t f = 1; f <= 5; ++f) {
        MouseHide();
        PutImageFrame(x, kIndicatorTop, f, strip, 1);
        MouseShow();
        DelayMicro(static_cast<int16_t>(f * 4000));
        DelayMicro(static_cast<int16_t>(f * 4000));
    }
    for (int16_t f = 5; f >= 1; --f) {
        MouseHide();
        PutImageFrame(x, kIndicatorTop, f, strip, 1);
        MouseShow();
        DelayMicro(static_cast<int16_t>(f * 4000));
    }
}

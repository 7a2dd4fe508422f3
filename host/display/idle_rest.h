// When a program polling the pointer or the clock in a loop should rest.
// A board waiting for a click reads the pointer again and again, and a
// timed wait reads the clock; a read that finds nothing new (no change of
// the mouse queued, nothing drawn since the last read of the same kind)
// gives the processor up for a while before it answers, so that the loop
// does not burn a core. A read that finds something answers at once.
//
// Only the rule and the lengths are kept here; how a backend rests (on its
// click queue, handing the thread to the browser) is its own.
#pragma once
#include <cstdint>

#include "platform/backend.h"

namespace host {

class IdleRest {
public:
    struct Lengths {
        // Just after the pointer changed the rests are short, for the reads
        // that follow a click (a board tests its rectangles one read each):
        // brisk_rest_us for brisk_for_us after the change, then idle_rest_us.
        uint64_t brisk_for_us = 0;
        uint64_t brisk_rest_us = 0;
        uint64_t idle_rest_us = 0;
    };

    explicit IdleRest(Lengths lengths) : lengths_(lengths) {}

    // A read of the pointer at now_us, with news when the click queue has
    // a change for it and generation the screen's: how long to rest before
    // answering, 0 for not at all.
    uint64_t PointerRest(bool news, uint64_t generation, uint64_t now_us);
    // The pointer that read handed out, at now_us: a change starts the
    // brisk rests.
    void PointerRead(platform::PointerState state, uint64_t now_us);

    // Whether the pointer changed less than brisk_for_us before now_us: a
    // board that saw a click is still testing where it was.
    bool JustChanged(uint64_t now_us) const { return now_us - last_change_us_ < lengths_.brisk_for_us; }

    // A read of the clock with the screen's generation: idle_rest_us when
    // nothing was drawn since the last read of the clock, else 0.
    uint64_t ClockRest(uint64_t generation);

private:
    Lengths lengths_;
    uint64_t generation_at_pointer_read_ = ~uint64_t{0};
    uint64_t generation_at_clock_read_ = ~uint64_t{0};
    platform::PointerState last_read_;
    uint64_t last_change_us_ = 0;  // when a read last found the pointer changed
};

}  // namespace host

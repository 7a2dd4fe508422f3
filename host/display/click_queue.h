// The mouse's changes between two looks of the program, as a display
// backend queues them. A press and its release that both come in between
// two reads are handed out one at a time (down at one read, up at the
// next), each at the position where it happened, so no click is lost; the
// moves between them collapse into one.
//
// Not thread-safe: a backend whose events arrive on another thread guards
// it with its own lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>

#include "platform/backend.h"

namespace host {

class ClickQueue {
public:
    // Button changes older than this when the program next looks were made
    // while it was busy elsewhere; like the mouse driver, it only sees
    // their outcome then, not the clicks themselves.
    static constexpr uint64_t kStaleButtonUs = 250000;
    // After the program has seen a button change, movements wait this
    // long, so that the reads which follow (a board tests its rectangles
    // one read each) see the position of the click even when the mouse
    // leaves at once.
    static constexpr uint64_t kHoldAfterButtonUs = 20000;
    // A program that never looks must not make the queue grow without end.
    static constexpr size_t kMaxChanges = 1024;

    // The mouse is now in state; button_change when a button went down or
    // up (else it moved).
    void Push(platform::PointerState state, bool button_change, uint64_t now_us);

    // Whether a read now would find a change.
    bool HasNews(uint64_t now_us) const;

    // The pointer as the program reads it now.
    platform::PointerState Read(uint64_t now_us);

    // Changes queued and not yet handed out.
    size_t size() const { return changes_.size(); }

private:
    struct Change {
        platform::PointerState state;
        bool button_change = false;
        uint64_t time_us = 0;
    };

    std::deque<Change> changes_;
    platform::PointerState reported_;  // as the program last read it
    uint64_t hold_position_until_us_ = 0;
};

}  // namespace host

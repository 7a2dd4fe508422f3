// The one-second periodic event. Occurrences are served at poll points on
// the program's own thread: a due occurrence is a single mark, the handler
// is never re-entered, and switching the event off drops what is due.
#include "platform/periodic_event.h"

#include <cstdint>

#include "platform/poll_point.h"

namespace {

constexpr uint64_t kPeriod_us = 1'000'000;

void (*handler)() = nullptr;
bool enabled = false;
bool due = false;
bool running = false;
uint64_t next_expiry_us = 0;

}  // namespace

void ArmPeriodicEvent(void (*armed)()) {
    if (!handler) handler = armed;
    SetPollHook(PollEvents);
}

void IndicatorTimerOn() {
    if (enabled) return;
    enabled = true;
    next_expiry_us = ClockMicros() + kPeriod_us;
    NoteTimerDue(next_expiry_us);
}

void IndicatorTimerOff() {
    enabled = false;
    due = false;
    NoteTimerDue(kNoTimerDue);
}

void PollEvents() {
    if (!enabled) return;
    const uint64_t now = ClockMicros();
    if (now >= next_expiry_us) {
        // However many periods have passed, it is one occurrence; the
        // countdown keeps its rhythm.
        due = true;
        const uint64_t periods = (now - next_expiry_us) / kPeriod_us + 1;
        next_expiry_us += periods * kPeriod_us;
        NoteTimerDue(next_expiry_us);
    }
    if (!due || running || !handler) return;
    due = false;
    running = true;
    NoteTick();
    handler();
    running = false;
}

void ResetPeriodicEvent() {
    enabled = due = running = false;
    next_expiry_us = 0;
    handler = nullptr;
    NoteTimerDue(kNoTimerDue);
}

void SetTickHandlerForTest(void (*test_handler)()) { handler = test_handler; }

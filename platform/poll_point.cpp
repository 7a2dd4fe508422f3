// Poll points and scene entries.
#include "platform/poll_point.h"

#include "platform/backend.h"
#include "platform/run_events.h"
#include "platform/screen_state.h"

namespace {
void (*poll_hook)() = nullptr;
bool polling = true;
int scene_count = 0;
std::string scene_name = "start-up";
// The largest 64-bit value stands for no event, so it compares later than any real due time.
uint64_t timer_due_us = kNoTimerDue;
}  // namespace

void SetPollHook(void (*hook)()) { poll_hook = hook; }

void PollPoint() {
    if (!polling) return;
    platform::CurrentBackend().Poll();
    // Read after the backend's Poll, so time spent resting in there is already in the clock
    // reading.
    if (platform::RunEvents* events = platform::CurrentRunEvents())
        events->PollPassed(platform::CurrentBackend().NowMicros(), platform::Screen());
    // Runs last and may nest: a handler that draws passes poll points of its own, so the hook
    // itself must refuse re-entry, as PollEvents does with its running flag.
    if (poll_hook) poll_hook();
}

uint64_t ClockMicros() { return platform::CurrentBackend().NowMicros(); }

void SceneEntry(const char* name) {
    scene_name = name;
    platform::Trace(std::string("scene ") + name);
    // Counted before the listener is told, so the first scene is number 1; entering the same
    // routine again takes a new number.
    ++scene_count;
    if (platform::RunEvents* events = platform::CurrentRunEvents())
        events->SceneEntered(scene_count, scene_name, platform::Screen());
}

void NoteTick() { platform::Trace("tick"); }

void NoteTimerDue(uint64_t due_us) { timer_due_us = due_us; }

namespace platform {

const std::string& CurrentSceneName() { return scene_name; }

uint64_t TimerDueMicros() { return polling ? timer_due_us : kNoTimerDue; }

void StopPolling() { polling = false; }

void ResetPollPoints() {
    poll_hook = nullptr;
    polling = true;
    scene_count = 0;
    scene_name = "start-up";
    timer_due_us = kNoTimerDue;
}

}  // namespace platform

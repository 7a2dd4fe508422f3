// What the start-up sequence tells the platform about the program's course,
// and the poll point every platform operation passes. Scenes never call
// these.
#pragma once
#include <cstdint>
#include <string>

// Called at every poll point; the program installs its periodic event here.
void SetPollHook(void (*hook)());
// Runs the platform's housekeeping and then the poll hook. Every platform
// operation calls it before it starts.
void PollPoint();

// Microseconds since the program started, on the backend's clock (virtual
// time in the headless backend).
uint64_t ClockMicros();

// Marks the entry of a routine of the start-up sequence: traced, and
// snapshotted when snapshots are asked for.
void SceneEntry(const char* name);

// The handler of the periodic event has run once.
void NoteTick();

// When the periodic event next falls due, on ClockMicros(), or kNoTimerDue
// while it is off: a backend waiting for input can sleep until then rather
// than look again and again.
inline constexpr uint64_t kNoTimerDue = ~uint64_t{0};
void NoteTimerDue(uint64_t due_us);

namespace platform {

// The routine of the start-up sequence the program is in (for messages).
const std::string& CurrentSceneName();

// What NoteTimerDue last said; kNoTimerDue once polling has stopped, since
// no poll point will serve the event then.
uint64_t TimerDueMicros();

// Once the program is ending, poll points do nothing: no periodic event
// draws over the message of a fatal error, no window event ends the end.
void StopPolling();

// Back to the state of a program that has not started: no poll hook, no
// scene entered, polling on.
void ResetPollPoints();

}  // namespace platform

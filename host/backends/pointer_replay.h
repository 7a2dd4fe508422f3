// A backend decorator that plays a pointer script in place of the pointer
// of the backend it wraps. The same script then drives the headless backend
// (virtual clock) and a display (the window, the page).
//
// Headless, the script plays on the wrapped backend's virtual clock. In a
// display the replay keeps the program's clock itself, the headless one:
// moved by the program's pauses and by a millisecond for each read of the
// pointer or the time of day, and by nothing else (not by the time drawing
// takes, paced or not, nor by fast-forward, nor by a busy machine). The
// script's states go to the program's reads by that clock and the
// one-second event and the time of day follow it, so the program takes
// every step it took headless: the same scenes in the same order, the same
// FACE.DAT, the same trace. The wrapped backend is only asked to wait out
// that clock's time on the wall (its pauses, and the reads' milliseconds
// gathered into short rests), which it does at its own pace: with the
// period pacing, fast-forward, or neither.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "host/backends/mouse_script.h"
#include "host/display/display_backend.h"
#include "platform/backend.h"

namespace host {

enum class AfterScript {
    kKeepLastState,  // the pointer stays as the script's last line left it
    kRealPointer,    // the wrapped backend's own pointer takes over again
};

struct ReplaySettings {
    std::vector<ScriptedPointer> script;
    AfterScript after = AfterScript::kKeepLastState;
    // Without its own clock, the clock the script plays on: the wrapped
    // backend's own when empty. Headless with period pacing (a benchmark's
    // model of the window) it leaves out the time the pacing added.
    std::function<uint64_t()> script_clock;
    // Where to show the scripted pointer's arrow; nullptr without a display.
    DisplayBackend* display = nullptr;
    // The program's clock is the replay's own, the headless one, until the
    // real pointer takes over (then the wrapped backend's, carried on from
    // where the replay's left off). For displays.
    bool own_clock = false;
    // The time of day at the start of the replay's own clock (as
    // HeadlessSettings::clock_start_seconds).
    int clock_start_seconds = 12 * 3600;
};

std::unique_ptr<platform::Backend> CreatePointerReplay(std::unique_ptr<platform::Backend> inner,
                                                       ReplaySettings settings);

}  // namespace host

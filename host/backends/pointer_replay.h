// A backend decorator that plays a pointer script in place of the pointer
// of the backend it wraps. The same script then drives the headless backend
// (virtual clock) and the window (real clock).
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
    // The clock the script plays on; the wrapped backend's own when empty.
    // With period pacing it leaves out the time the pacing added, so that a
    // scripted user waits for paced drawing as a person watching it would.
    std::function<uint64_t()> script_clock;
    // Where to show the scripted pointer's arrow; nullptr without a display.
    DisplayBackend* display = nullptr;
};

std::unique_ptr<platform::Backend> CreatePointerReplay(std::unique_ptr<platform::Backend> inner,
                                                       ReplaySettings settings);

}  // namespace host

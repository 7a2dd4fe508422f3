// A backend decorator that plays a pointer script in place of the pointer
// of the backend it wraps, on that backend's own clock. The same script then
// drives the headless backend (virtual clock) and the window (real clock).
#pragma once
#include <memory>
#include <vector>

#include "platform/backend.h"
#include "platform/mouse_script.h"

namespace platform {

enum class AfterScript {
    kKeepLastState,  // the pointer stays as the script's last line left it
    kRealPointer,    // the wrapped backend's own pointer takes over again
};

std::unique_ptr<Backend> CreatePointerReplay(std::unique_ptr<Backend> inner, std::vector<ScriptedPointer> script,
                                             AfterScript after);

}  // namespace platform

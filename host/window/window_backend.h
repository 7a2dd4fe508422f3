// The SDL2 window: the display of the desktop build.
#pragma once
#include <memory>

#include "host/display_backend.h"

namespace host {

// Opens the window. When none can be opened, the backend answers "" to
// Adapter() (so the start-up check ends the run) and has said why on stderr.
std::unique_ptr<DisplayBackend> CreateWindowBackend(const DisplaySettings& settings);

}  // namespace host

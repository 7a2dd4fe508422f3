// The SDL2 window: the display of the desktop build.
#pragma once
#include <memory>
#include <string>

#include "host/display/display_backend.h"

namespace host {

// Opens the window. When none can be opened, the backend answers "" to
// Adapter() (so the start-up check ends the run) and has said why on stderr.
std::unique_ptr<DisplayBackend> CreateWindowBackend(const DisplaySettings& settings);

// Shows message in a message box of SDL's and returns when it is closed;
// without a display it returns at once. Called after the backend's
// shutdown (it is in host/window/sdl_display.cpp, with every other SDL
// call). When the window's display was lost, or its thread never closed
// the window, it shows nothing: SDL is not to be touched again then; nor
// when an end signal is noted already. An end signal while the box is up
// ends the process at once with the signal's status, and the box with it.
void ShowErrorBox(const std::string& message);

}  // namespace host

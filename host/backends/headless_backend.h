// A backend without a display: a virtual clock that only the program's own
// waits and queries move, and a pointer at rest in the middle of the screen
// (a pointer replay on top plays a script).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace host {

struct HeadlessSettings {
    int clock_start_seconds = 12 * 3600;  // time of day at program start
    std::string adapter = "VGA";
    bool mouse_installed = true;
    int32_t free_memory = 1 << 30;
    // A run still going at this moment of the virtual clock is stopped with
    // status 3: a script that has ended while the program waits for a
    // click would otherwise wait for ever.
    uint64_t deadline_us = UINT64_MAX;
    // How the message names the deadline: this long after the script's end.
    uint64_t deadline_after_script_us = 0;
};

std::unique_ptr<platform::Backend> CreateHeadlessBackend(const HeadlessSettings& settings);

}  // namespace host

// A backend without a display: a virtual clock that only the program's own
// waits and queries move, and a pointer played from a script.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/mouse_script.h"

namespace platform {

struct HeadlessSettings {
    std::vector<ScriptedPointer> script;
    int clock_start_seconds = 12 * 3600;  // time of day at program start
    std::string adapter = "VGA";
    bool mouse_installed = true;
    int32_t free_memory = 1 << 30;
    // The run is stopped when it is still going this long after the
    // script's last moment.
    uint64_t overrun_us = 120'000'000;
};

std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessSettings& settings);

}  // namespace platform

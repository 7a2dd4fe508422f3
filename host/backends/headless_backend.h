// A backend without a display: a virtual clock that only the program's own
// waits and queries move, and a pointer at rest in the middle of the screen
// (a pointer replay on top plays a script).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/backend.h"

namespace host {

// Virtual time charged for the queries that a busy-waiting loop makes, so
// that such loops move the clock and always end. A replay in a display
// keeps its program's clock by the same charges (host/backends/pointer_replay.h).
inline constexpr uint64_t kPointerReadCostUs = 1000;
inline constexpr uint64_t kClockReadCostUs = 1000;

// The seconds field of the time of day at a moment of the virtual clock.
inline int VirtualClockSeconds(int clock_start_seconds, uint64_t now_us) {
    return static_cast<int>((clock_start_seconds + now_us / 1'000'000) % 60);
}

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

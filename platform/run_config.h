// How this run of the platform was set up by the front end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// How fast the window draws: at the pace of the period hardware, or as fast
// as the machine allows with only the program's own pauses.
enum class Speed { kOriginal, kInstant };

struct RunConfig {
    std::string data_dir = ".";        // the program's current directory
    std::string trace_path;            // --trace
    std::string snap_dir;              // --snap
    std::vector<uint64_t> snap_at_us;  // --snap-at, ascending
    bool headless = false;
    Speed speed = Speed::kOriginal;  // --speed; headless runs are always instant
    bool speed_given = false;
};

RunConfig& Config();

// The routine of the start-up sequence the program is in (for messages).
const std::string& CurrentSceneName();

}  // namespace platform

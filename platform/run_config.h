// How this run of the platform was set up by the front end.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct RunConfig {
    std::string data_dir = ".";          // the program's current directory
    std::string trace_path;              // --trace
    std::string snap_dir;                // --snap
    std::vector<uint64_t> snap_at_us;    // --snap-at, ascending
    bool headless = false;
};

RunConfig& Config();

// The routine of the start-up sequence the program is in (for messages).
const std::string& CurrentSceneName();

}  // namespace platform

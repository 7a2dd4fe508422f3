// Poll points, the backend in use, scene entries and timed snapshots.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "platform/backend.h"
#include "platform/program_hooks.h"
#include "platform/run_config.h"
#include "platform/screen_state.h"
#include "platform/snapshot.h"
#include "platform/trace.h"

namespace platform {

namespace {
std::unique_ptr<Backend> backend;
void (*poll_hook)() = nullptr;
int scene_count = 0;
std::string scene_name = "start-up";
size_t next_snap_at = 0;

void Snap(const std::string& file_name) {
    const RunConfig& config = Config();
    if (config.snap_dir.empty()) return;
    WriteScreenPng(config.snap_dir + "/" + file_name, Screen().pixels, Screen().dac);
}
}  // namespace

RunConfig& Config() {
    static RunConfig config;
    return config;
}

const std::string& CurrentSceneName() { return scene_name; }

Backend& CurrentBackend() { return *backend; }

void InstallBackend(std::unique_ptr<Backend> new_backend) { backend = std::move(new_backend); }

}  // namespace platform

using namespace platform;

void SetPollHook(void (*hook)()) { poll_hook = hook; }

void PollPoint() {
    Backend& b = CurrentBackend();
    b.Poll();
    const RunConfig& config = Config();
    while (next_snap_at < config.snap_at_us.size() && b.NowMicros() >= config.snap_at_us[next_snap_at]) {
        char name[32];
        std::snprintf(name, sizeof name, "t%09" PRIu64 ".png", b.NowMicros());
        Snap(name);
        ++next_snap_at;
    }
    if (poll_hook) poll_hook();
}

uint64_t ClockMicros() { return CurrentBackend().NowMicros(); }

void SceneEntry(const char* name) {
    scene_name = name;
    Trace(std::string("scene ") + name);
    ++scene_count;
    char file_name[64];
    std::snprintf(file_name, sizeof file_name, "%02d-%s.png", scene_count, name);
    Snap(file_name);
}

void NoteTick() { Trace("tick"); }

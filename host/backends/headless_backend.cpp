/*
 * Runs the program on a counter instead of real time: pauses and the pointer and clock queries add
 * to it through Advance, and nothing sleeps. Advance also looks for an end signal and holds the
 * run to its deadline, so a loop that waits by querying still comes to an end. NowMicros and Poll
 * leave the counter where it is.
 */
#include "host/backends/headless_backend.h"

#include <cstdio>

#include "host/ending/end_signals.h"
#include "host/ending/exit_status.h"
#include "host/locale/translate.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"

namespace host {

namespace {

class HeadlessBackend final : public platform::Backend {
public:
    explicit HeadlessBackend(HeadlessSettings settings) : settings_(std::move(settings)) {}

    uint64_t NowMicros() override { return now_us_; }
    void Delay(uint32_t us) override { Advance(us); }

    platform::PointerState ReadPointer() override {
        Advance(kPointerReadCostUs);
        return platform::PointerState{};
    }

    int ReadClockSeconds() override {
        Advance(kClockReadCostUs);
        // With the default start of 43200 and 61.5 s on the counter, (43200 + 61) % 60 gives 1.
        return VirtualClockSeconds(settings_.clock_start_seconds, now_us_);
    }

    // An end signal ends a headless run as it does a window's, at a poll
    // point or a wait.
    void Poll() override { EndRunOnSignal(); }
    void PointerVisible(bool) override {}
    std::string Adapter() override { return settings_.adapter; }
    bool MouseInstalled() override { return settings_.mouse_installed; }
    int32_t FreeMemory() override { return settings_.free_memory; }
    void Shutdown() override {}

private:
    void Advance(uint64_t us) {
        EndRunOnSignal();
        now_us_ += us;
        // A run exactly at the deadline goes on. The flag is set before EndRun, so a later Advance
        // neither prints the message nor ends the run again.
        if (now_us_ > settings_.deadline_us && !overran_) {
            overran_ = true;
            std::fprintf(stderr,
                         _("mk3: the run is still going %llu virtual seconds after the mouse script's last moment, "
                           "in %s; stopped\n"),
                         static_cast<unsigned long long>(settings_.deadline_after_script_us / 1'000'000),
                         platform::CurrentSceneName().c_str());
            platform::EndRun(kScriptOutlived);
        }
    }

    HeadlessSettings settings_;
    uint64_t now_us_ = 0;
    bool overran_ = false;
};

}  // namespace

std::unique_ptr<platform::Backend> CreateHeadlessBackend(const HeadlessSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace host

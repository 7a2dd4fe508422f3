/*
 * Runs the program on a counter of virtual microseconds instead of a real clock. Delays, pointer
 * reads and clock reads add to it through Advance, which ends the run once the deadline set in the
 * constructor is passed. Pointer reads step through the script by the same counter, so what the
 * program sees does not depend on the machine's speed.
 */
#include "platform/headless_backend.h"

#include <cstdio>

#include "platform/program_end.h"
#include "platform/run_config.h"

namespace platform {

namespace {

// Virtual time charged for the queries that a busy-waiting loop makes, so
// that such loops move the clock and always end.
constexpr uint64_t kMouseStatusCost_us = 1000;
constexpr uint64_t kClockReadCost_us = 1000;

class HeadlessBackend final : public Backend {
public:
    explicit HeadlessBackend(HeadlessSettings settings) : settings_(std::move(settings)) {
        // The last entry sets the deadline, so the script must be in ascending time order. With a
        // last moment of 5 s and the default overrun of 120 s, the run stops once the clock is
        // past 125 s.
        deadline_us_ = (settings_.script.empty() ? 0 : settings_.script.back().at_us) + settings_.overrun_us;
    }

    uint64_t NowMicros() override { return now_us_; }
    uint64_t ScriptClockMicros() override { return now_us_; }

    void Delay(uint32_t us) override { Advance(us); }

    PointerState ReadPointer() override {
        Advance(kMouseStatusCost_us);
        PointerState state;
        const auto& script = settings_.script;
        while (next_ < script.size() && script[next_].at_us <= now_us_) ++next_;
        // next_ counts the entries already due, so the current one is next_ - 1; before the first
        // falls due, the default state is returned.
        if (next_ > 0) {
            const ScriptedPointer& p = script[next_ - 1];
            state = PointerState{p.x, p.y, p.buttons};
        }
        return state;
    }

    int ReadClockSeconds() override {
        Advance(kClockReadCost_us);
        // With the default start of 43200 s and 61.5 s elapsed, this is 43261 % 60 = 1.
        return static_cast<int>((settings_.clock_start_seconds + now_us_ / 1'000'000) % 60);
    }

    void Poll() override {}
    void PointerVisible(bool) override {}
    std::string Adapter() override { return settings_.adapter; }
    bool MouseInstalled() override { return settings_.mouse_installed; }
    int32_t FreeMemory() override { return settings_.free_memory; }
    void Shutdown() override {}
    // Always at the program's own pace: the period costs are not kept.
    void Charge(PeriodOp, uint64_t) override {}
    void ShowScriptedPointer(std::optional<PointerState>) override {}

private:
    void Advance(uint64_t us) {
        now_us_ += us;
        if (now_us_ > deadline_us_ && !overran_) {
            // Set before EndProgram throws, so a wait made after that cannot end the run a second
            // time.
            overran_ = true;
            std::fprintf(stderr,
                         "mk3: the run is still going %llu virtual seconds after the mouse script's last moment, "
                         "in %s; stopped\n",
                         static_cast<unsigned long long>(settings_.overrun_us / 1'000'000), CurrentSceneName().c_str());
            EndProgram(3);
        }
    }

    HeadlessSettings settings_;
    uint64_t now_us_ = 0;
    uint64_t deadline_us_ = 0;
    size_t next_ = 0;
    bool overran_ = false;
};

}  // namespace

std::unique_ptr<Backend> CreateHeadlessBackend(const HeadlessSettings& settings) {
    return std::make_unique<HeadlessBackend>(settings);
}

}  // namespace platform

#include "host/backends/pointer_replay.h"

#include <algorithm>
#include <utility>

#include "host/backends/headless_backend.h"

namespace host {

namespace {

using platform::PointerState;

// The reads' milliseconds of the replay's own clock are waited out on the
// wall once this much has gathered (or with the next pause): a waiting
// board then rests about a hundred times a second instead of spinning.
constexpr uint64_t kReadsRestUs = 10000;

class PointerReplay final : public platform::ForwardingBackend {
public:
    PointerReplay(std::unique_ptr<platform::Backend> inner, ReplaySettings settings)
        : ForwardingBackend(std::move(inner)),
          settings_(std::move(settings)),
          handed_back_(settings_.script.empty() && settings_.after == AfterScript::kRealPointer) {
        if (!settings_.script_clock) {
            platform::Backend* clock = inner_.get();
            settings_.script_clock = [clock] { return clock->NowMicros(); };
        }
        if (settings_.own_clock && handed_back_) offset_us_ = -static_cast<int64_t>(inner_->NowMicros());
        // From the start the display knows that a script has the pointer
        // (the page then rests briefly on a waiting board, for the script's
        // next line, which no event of its own announces).
        if (!handed_back_ && settings_.display) {
            shown_ = PointerState{};
            settings_.display->ShowScriptedPointer(shown_);
        }
    }

    uint64_t NowMicros() override {
        if (!settings_.own_clock) return inner_->NowMicros();
        if (!handed_back_) return program_us_;
        return static_cast<uint64_t>(static_cast<int64_t>(inner_->NowMicros()) + offset_us_);
    }

    void Delay(uint32_t us) override {
        if (!OwnClock()) {
            inner_->Delay(us);
            return;
        }
        program_us_ += us;
        const uint64_t wait = us + unpaid_us_;
        unpaid_us_ = 0;
        inner_->Delay(static_cast<uint32_t>(std::min<uint64_t>(wait, UINT32_MAX)));
    }

    int ReadClockSeconds() override {
        if (!OwnClock()) return inner_->ReadClockSeconds();
        Spend(kClockReadCostUs);
        return VirtualClockSeconds(settings_.clock_start_seconds, program_us_);
    }

    PointerState ReadPointer() override {
        // Without a clock of its own the wrapped backend is asked all the
        // same: the headless one charges the read to its clock, the window
        // one serves its events and rests while a board waits.
        PointerState real;
        if (OwnClock()) {
            Spend(kPointerReadCostUs);
        } else {
            real = inner_->ReadPointer();
            if (handed_back_) return real;
        }
        const std::vector<ScriptedPointer>& script = settings_.script;
        const uint64_t now_us = OwnClock() ? program_us_ : settings_.script_clock();
        while (next_ < script.size() && script[next_].at_us <= now_us) ++next_;
        PointerState state;
        if (next_ > 0) {
            const ScriptedPointer& p = script[next_ - 1];
            state = PointerState{p.x, p.y, p.buttons};
        }
        // A display draws the arrow where the program is told the pointer
        // is, not at the mouse that the script stands in for.
        if (settings_.display && (!shown_ || shown_->x != state.x || shown_->y != state.y)) {
            shown_ = state;
            settings_.display->ShowScriptedPointer(state);
        }
        // The program sees the script's last line once (usually a release)
        // before the real pointer takes over.
        if (next_ == script.size() && settings_.after == AfterScript::kRealPointer) HandBack();
        return state;
    }

private:
    bool OwnClock() const { return settings_.own_clock && !handed_back_; }

    // A query's cost on the program's clock, waited out on the wall when
    // enough has gathered.
    void Spend(uint64_t us) {
        program_us_ += us;
        unpaid_us_ += us;
        if (unpaid_us_ < kReadsRestUs) return;
        const uint64_t wait = unpaid_us_;
        unpaid_us_ = 0;
        inner_->Delay(static_cast<uint32_t>(wait));
    }

    void HandBack() {
        if (settings_.own_clock) {
            if (unpaid_us_ > 0) inner_->Delay(static_cast<uint32_t>(unpaid_us_));
            unpaid_us_ = 0;
            // The program's clock goes on from where the replay's stood.
            offset_us_ = static_cast<int64_t>(program_us_) - static_cast<int64_t>(inner_->NowMicros());
        }
        handed_back_ = true;
        if (settings_.display) settings_.display->ShowScriptedPointer(std::nullopt);
    }

    ReplaySettings settings_;
    size_t next_ = 0;
    bool handed_back_;
    std::optional<PointerState> shown_;  // as last given to the display
    uint64_t program_us_ = 0;            // the replay's own clock
    uint64_t unpaid_us_ = 0;             // of it, not yet waited out on the wall
    int64_t offset_us_ = 0;              // after the hand-back: the program's clock less the wrapped one
};

}  // namespace

std::unique_ptr<platform::Backend> CreatePointerReplay(std::unique_ptr<platform::Backend> inner,
                                                       ReplaySettings settings) {
    return std::make_unique<PointerReplay>(std::move(inner), std::move(settings));
}

}  // namespace host

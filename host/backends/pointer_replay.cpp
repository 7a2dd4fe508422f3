#include "host/backends/pointer_replay.h"

#include <utility>

namespace host {

namespace {

using platform::PointerState;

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
        // From the start the display knows that a script has the pointer
        // (the page then rests briefly on a waiting board, for the script's
        // next line, which no event of its own announces).
        if (!handed_back_ && settings_.display) {
            shown_ = PointerState{};
            settings_.display->ShowScriptedPointer(shown_);
        }
    }

    PointerState ReadPointer() override {
        // The wrapped backend is asked all the same: the headless one charges
        // the read to its clock, the window one serves its events and rests
        // while a board waits.
        const PointerState real = inner_->ReadPointer();
        if (handed_back_) return real;
        const std::vector<ScriptedPointer>& script = settings_.script;
        const uint64_t now_us = settings_.script_clock();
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
        if (next_ == script.size() && settings_.after == AfterScript::kRealPointer) {
            handed_back_ = true;
            if (settings_.display) settings_.display->ShowScriptedPointer(std::nullopt);
        }
        return state;
    }

private:
    ReplaySettings settings_;
    size_t next_ = 0;
    bool handed_back_;
    std::optional<PointerState> shown_;  // as last given to the display
};

}  // namespace

std::unique_ptr<platform::Backend> CreatePointerReplay(std::unique_ptr<platform::Backend> inner,
                                                       ReplaySettings settings) {
    return std::make_unique<PointerReplay>(std::move(inner), std::move(settings));
}

}  // namespace host

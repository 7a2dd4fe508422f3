#include "platform/pointer_replay.h"

#include <utility>

namespace platform {

namespace {

class PointerReplay final : public ForwardingBackend {
public:
    PointerReplay(std::unique_ptr<Backend> inner, std::vector<ScriptedPointer> script, AfterScript after)
        : ForwardingBackend(std::move(inner)),
          script_(std::move(script)),
          after_(after),
          handed_back_(script_.empty() && after == AfterScript::kRealPointer) {}

    PointerState ReadPointer() override {
        // The wrapped backend is asked all the same: the headless one charges
        // the read to its clock, the window one serves its events and rests
        // while a board waits.
        const PointerState real = inner_->ReadPointer();
        if (handed_back_) return real;
        const uint64_t now_us = inner_->ScriptClockMicros();
        while (next_ < script_.size() && script_[next_].at_us <= now_us) ++next_;
        PointerState state;
        if (next_ > 0) {
            const ScriptedPointer& p = script_[next_ - 1];
            state = PointerState{p.x, p.y, p.buttons};
        }
        // A display draws the arrow where the program is told the pointer
        // is, not at the mouse that the script stands in for.
        if (!shown_ || shown_->x != state.x || shown_->y != state.y) {
            shown_ = state;
            inner_->ShowScriptedPointer(state);
        }
        // The program sees the script's last line once (usually a release)
        // before the real pointer takes over.
        if (next_ == script_.size() && after_ == AfterScript::kRealPointer) {
            handed_back_ = true;
            inner_->ShowScriptedPointer(std::nullopt);
        }
        return state;
    }

private:
    std::vector<ScriptedPointer> script_;
    AfterScript after_;
    size_t next_ = 0;
    bool handed_back_;
    std::optional<PointerState> shown_;  // as last given to ShowScriptedPointer
};

}  // namespace

std::unique_ptr<Backend> CreatePointerReplay(std::unique_ptr<Backend> inner, std::vector<ScriptedPointer> script,
                                             AfterScript after) {
    return std::make_unique<PointerReplay>(std::move(inner), std::move(script), after);
}

}  // namespace platform

#include "platform/pointer_replay.h"

#include <utility>

namespace platform {

namespace {

class PointerReplay final : public Backend {
public:
    PointerReplay(std::unique_ptr<Backend> inner, std::vector<ScriptedPointer> script, AfterScript after)
        : inner_(std::move(inner)),
          script_(std::move(script)),
          after_(after),
          handed_back_(script_.empty() && after == AfterScript::kRealPointer) {}

    PointerState ReadPointer() override {
        // The wrapped backend is asked all the same: the headless one charges
        // the read to its clock, the window one serves its events and rests
        // while a board waits.
        const PointerState real = inner_->ReadPointer();
        if (handed_back_) return real;
        const uint64_t now_us = inner_->NowMicros();
        while (next_ < script_.size() && script_[next_].at_us <= now_us) ++next_;
        if (next_ == 0) return PointerState{};
        // The program sees the script's last line once (usually a release)
        // before the real pointer takes over.
        if (next_ == script_.size() && after_ == AfterScript::kRealPointer) handed_back_ = true;
        const ScriptedPointer& p = script_[next_ - 1];
        return PointerState{p.x, p.y, p.buttons};
    }

    uint64_t NowMicros() override { return inner_->NowMicros(); }
    void Delay(uint32_t us) override { inner_->Delay(us); }
    int ReadClockSeconds() override { return inner_->ReadClockSeconds(); }
    void Poll() override { inner_->Poll(); }
    void PointerVisible(bool visible) override { inner_->PointerVisible(visible); }
    std::string Adapter() override { return inner_->Adapter(); }
    bool MouseInstalled() override { return inner_->MouseInstalled(); }
    int32_t FreeMemory() override { return inner_->FreeMemory(); }
    void Shutdown() override { inner_->Shutdown(); }

private:
    std::unique_ptr<Backend> inner_;
    std::vector<ScriptedPointer> script_;
    AfterScript after_;
    size_t next_ = 0;
    bool handed_back_;
};

}  // namespace

std::unique_ptr<Backend> CreatePointerReplay(std::unique_ptr<Backend> inner, std::vector<ScriptedPointer> script,
                                             AfterScript after) {
    return std::make_unique<PointerReplay>(std::move(inner), std::move(script), after);
}

}  // namespace platform

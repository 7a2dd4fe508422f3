#include "host/backends/fast_forward.h"

namespace host {

namespace {

class FastForward final : public platform::ForwardingBackend {
public:
    FastForward(std::unique_ptr<platform::Backend> inner, std::shared_ptr<const RunControls> controls)
        : ForwardingBackend(std::move(inner)), controls_(std::move(controls)) {}

    void Delay(uint32_t us) override {
        Account();
        inner_->Delay(controls_->FastForwardHeld() ? us / kFastForwardFactor : us);
        Account();
    }

    int ReadClockSeconds() override {
        const int seconds = inner_->ReadClockSeconds();
        Account();
        if (ahead_us_ < 1'000'000) return seconds;
        return static_cast<int>((seconds + ahead_us_ / 1'000'000) % 60);
    }

private:
    // Adds to ahead_us_ the time the program's clock gained on the real one
    // since the last look: (factor - 1) times the real time spent held.
    void Account() {
        const uint64_t now = inner_->NowMicros();
        if (was_held_) ahead_us_ += (now - last_us_) * (kFastForwardFactor - 1);
        last_us_ = now;
        was_held_ = controls_->FastForwardHeld();
    }

    std::shared_ptr<const RunControls> controls_;
    uint64_t last_us_ = 0;
    bool was_held_ = false;
    uint64_t ahead_us_ = 0;  // how far the program's time of day runs ahead of the real one
};

}  // namespace

std::unique_ptr<platform::Backend> CreateFastForward(std::unique_ptr<platform::Backend> inner,
                                                     std::shared_ptr<const RunControls> controls) {
    return std::make_unique<FastForward>(std::move(inner), std::move(controls));
}

}  // namespace host

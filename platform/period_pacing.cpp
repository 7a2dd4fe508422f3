// Period pacing: a backend decorator that makes the drawing take the time
// it took on the hardware the program was made for.
//
// Every operation charges its modelled cost (platform/period_costs.cpp);
// the charges add up to what the program owes. The real time that passes
// pays it off, so a program that waits anyway (for a click, for the clock)
// owes nothing afterwards. At a poll point where the program owes more than
// half a frame's worth, the wrapped backend is asked for a pause of that
// length: the window presents the picture so far and sleeps, so a drawing
// effect shows frame by frame instead of jumping to its end. The operations
// themselves never wait. What is owed at a poll point is at most the half
// frame plus the operation before it (the dearest, a whole-screen fill or
// block, costs about 30 ms), so the poll hook runs between short rests and
// the indicator keeps its one-second rhythm.
//
// A pause of the program's own pays off what is owed first: the drawing
// since the previous pause (or since the program last waited for the
// pointer or the clock) counts towards it, so a pause of n after drawing
// that costs d <= n still ends n after the previous one. Scenes paced by
// their pauses keep their length; only drawing that costs more than its
// pause lengthens it, as it did on the period hardware.
//
// The pacing also keeps the time it added (rests and pauses made longer),
// so that a pointer script, played on the clock without it, waits for the
// paced drawing as a person watching it would.
#include <algorithm>
#include <utility>

#include "platform/backend.h"

namespace platform {

namespace {

// Owing less than this (half a display refresh), the program runs on; a
// later poll point, pause or wait pays it.
constexpr uint64_t kRestWhenOwedNs = 8'000'000;

class PeriodPacing final : public ForwardingBackend {
public:
    explicit PeriodPacing(std::unique_ptr<Backend> inner) : ForwardingBackend(std::move(inner)) {}

    uint64_t ScriptClockMicros() override {
        const uint64_t inner = inner_->ScriptClockMicros();
        return inner > added_us_ ? inner - added_us_ : 0;
    }

    void Delay(uint32_t us) override {
        Settle();
        const uint64_t owed_us = (owed_ns_ + 999) / 1000;
        const uint64_t rest_of_pause = us > rested_us_ ? us - rested_us_ : 0;
        const uint64_t wait = std::min<uint64_t>(std::max(rest_of_pause, owed_us), UINT32_MAX);
        // The rests since the last pause and this wait together take the
        // pause's place; what they take beyond it is added time.
        added_us_ += rested_us_ + wait - std::min<uint64_t>(us, rested_us_ + wait);
        owed_ns_ = 0;
        rested_us_ = 0;
        inner_->Delay(static_cast<uint32_t>(wait));
    }

    PointerState ReadPointer() override {
        EndRests();
        return inner_->ReadPointer();
    }

    int ReadClockSeconds() override {
        EndRests();
        return inner_->ReadClockSeconds();
    }

    void Poll() override {
        inner_->Poll();
        // What is charged can only be less once the real time since is
        // taken off, so the common case is this one comparison.
        if (owed_ns_ >= kRestWhenOwedNs) RestIfOwed();
    }

    void Charge(PeriodOp op, uint64_t period_ns) override {
        if (owed_ns_ == 0) owed_since_us_ = inner_->NowMicros();
        owed_ns_ += period_ns;
        inner_->Charge(op, period_ns);
    }

private:
    // A wait for the pointer or the clock: the rests before it were added
    // time, with no pause to take their place.
    void EndRests() {
        added_us_ += rested_us_;
        rested_us_ = 0;
    }

    // Takes off what the real time since the last look has paid.
    void Settle() {
        const uint64_t now = inner_->NowMicros();
        const uint64_t paid_ns = (now - owed_since_us_) * 1000;
        owed_ns_ = owed_ns_ > paid_ns ? owed_ns_ - paid_ns : 0;
        owed_since_us_ = now;
    }

    void RestIfOwed() {
        Settle();
        if (owed_ns_ < kRestWhenOwedNs) return;
        const uint64_t before = inner_->NowMicros();
        inner_->Delay(static_cast<uint32_t>(std::min<uint64_t>(owed_ns_ / 1000, UINT32_MAX)));
        rested_us_ += inner_->NowMicros() - before;
        Settle();
    }

    uint64_t owed_ns_ = 0;
    uint64_t owed_since_us_ = 0;  // the real time up to which owed_ns_ is settled
    uint64_t rested_us_ = 0;      // rested at poll points since the last pause or wait
    uint64_t added_us_ = 0;       // the rests and pause extensions so far, beyond the pauses
};

}  // namespace

std::unique_ptr<Backend> CreatePeriodPacing(std::unique_ptr<Backend> inner) {
    return std::make_unique<PeriodPacing>(std::move(inner));
}

}  // namespace platform

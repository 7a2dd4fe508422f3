// Period pacing: how the owed time is kept and paid (host/backends/period_pacing.h).
#include "host/backends/period_pacing.h"

#include <algorithm>
#include <utility>

#include "host/backends/fast_forward.h"

namespace host {

namespace {

// Owing less than this (half a display refresh), the program runs on; a
// later poll point, pause or wait pays it.
constexpr uint64_t kRestWhenOwedNs = 8'000'000;

}  // namespace

uint64_t PeriodPacing::ScriptClockMicros() {
    const uint64_t inner = inner_->NowMicros();
    return inner > added_us_ ? inner - added_us_ : 0;
}

void PeriodPacing::Delay(uint32_t us) {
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

platform::PointerState PeriodPacing::ReadPointer() {
    EndRests();
    return inner_->ReadPointer();
}

int PeriodPacing::ReadClockSeconds() {
    EndRests();
    return inner_->ReadClockSeconds();
}

void PeriodPacing::Poll() {
    inner_->Poll();
    // What is charged can only be less once the real time since is taken
    // off, so the common case is this one comparison.
    if (owed_ns_ >= kRestWhenOwedNs) RestIfOwed();
}

void PeriodPacing::Charge(platform::PeriodOp, uint64_t period_ns) {
    if (controls_ && !controls_->Paced()) return;
    if (owed_ns_ == 0) owed_since_us_ = inner_->NowMicros();
    owed_ns_ += FastForwardCost(period_ns, controls_.get());
}

// A wait for the pointer or the clock: the rests before it were added time,
// with no pause to take their place.
void PeriodPacing::EndRests() {
    added_us_ += rested_us_;
    rested_us_ = 0;
}

// Takes off what the real time since the last look has paid.
void PeriodPacing::Settle() {
    const uint64_t now = inner_->NowMicros();
    const uint64_t paid_ns = (now - owed_since_us_) * 1000;
    owed_ns_ = owed_ns_ > paid_ns ? owed_ns_ - paid_ns : 0;
    owed_since_us_ = now;
}

void PeriodPacing::RestIfOwed() {
    Settle();
    if (owed_ns_ < kRestWhenOwedNs) return;
    const uint64_t before = inner_->NowMicros();
    inner_->Delay(static_cast<uint32_t>(std::min<uint64_t>(owed_ns_ / 1000, UINT32_MAX)));
    rested_us_ += inner_->NowMicros() - before;
    Settle();
}

}  // namespace host

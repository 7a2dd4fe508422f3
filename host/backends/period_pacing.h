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
// so that a pointer script played headless on a paced clock (a benchmark's
// model of the window) plays on the clock without it, and waits for the
// paced drawing as a person watching it would. A display's replay needs
// none of that: it keeps the program's clock itself, which the pacing
// never moves (host/backends/pointer_replay.h).
#pragma once
#include <cstdint>
#include <memory>

#include "host/display/display_backend.h"
#include "platform/backend.h"
#include "platform/period_costs.h"

namespace host {

// Install it as the platform's period cost sink as well as a backend.
class PeriodPacing final : public platform::ForwardingBackend, public platform::PeriodCostSink {
public:
    // controls: the run's fast-forward key and speed list (RunControls).
    // Paced off there (the page's speed list), the drawing is charged
    // nothing and the pauses are the program's own, as at the unpaced
    // speed; what was owed when it went off is still paid.
    explicit PeriodPacing(std::unique_ptr<platform::Backend> inner,
                          std::shared_ptr<const RunControls> controls = nullptr)
        : ForwardingBackend(std::move(inner)), controls_(std::move(controls)) {}

    // The wrapped backend's clock without the time the pacing added: the
    // clock a pointer script plays on headless.
    uint64_t ScriptClockMicros();

    void Delay(uint32_t us) override;
    platform::PointerState ReadPointer() override;
    int ReadClockSeconds() override;
    void Poll() override;
    void Charge(platform::PeriodOp op, uint64_t period_ns) override;

private:
    void EndRests();
    void Settle();
    void RestIfOwed();

    std::shared_ptr<const RunControls> controls_;
    uint64_t owed_ns_ = 0;
    uint64_t owed_since_us_ = 0;  // the real time up to which owed_ns_ is settled
    uint64_t rested_us_ = 0;      // rested at poll points since the last pause or wait
    uint64_t added_us_ = 0;       // the rests and pause extensions so far, beyond the pauses
};

}  // namespace host

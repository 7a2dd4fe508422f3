// The interface between the platform operations and whatever shows them.
// The headless backend runs on a virtual clock with a scripted pointer; the
// window backend shows an SDL window on the real clock.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/period_costs.h"

namespace platform {

struct PointerState {
    int16_t x = 320;
    int16_t y = 240;
    int16_t buttons = 0;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Microseconds since program start.
    virtual uint64_t NowMicros() = 0;
    // The clock a pointer script plays on: NowMicros without the time that
    // period pacing added, so that a scripted user waits for paced drawing
    // as a person watching it would.
    virtual uint64_t ScriptClockMicros() = 0;
    // A DelayMicro of the program: wait (or advance the virtual clock).
    virtual void Delay(uint32_t us) = 0;
    // The pointer as MouseStatus reports it now.
    virtual PointerState ReadPointer() = 0;
    // Seconds field 0..59 of the local time of day, for WaitSeconds.
    virtual int ReadClockSeconds() = 0;
    // Called at every poll point: present when due, serve window events.
    virtual void Poll() = 0;
    // The pointer's visibility changed (shown while the counter is 0).
    virtual void PointerVisible(bool visible) = 0;
    // "VGA" when the 640 x 480 16-colour surface is available, else "".
    virtual std::string Adapter() = 0;
    virtual bool MouseInstalled() = 0;
    virtual int32_t FreeMemory() = 0;
    // Last chance to show the final picture before the program ends.
    virtual void Shutdown() = 0;
    // An operation's modelled period cost (platform/period_costs.h). Only a
    // pacing backend acts on it, and never by waiting here.
    virtual void Charge(PeriodOp op, uint64_t period_ns) = 0;
    // While a script plays the pointer: where the program's reads say it is,
    // for a display to draw its arrow there instead of at the real mouse;
    // nullopt hands the arrow back to the real mouse.
    virtual void ShowScriptedPointer(std::optional<PointerState> where) = 0;
};

// A backend that wraps another and passes every call on to it. Decorators
// (the pointer replay, the period pacing, the measuring wrappers of tests
// and benchmarks) derive from it and override only what they change.
class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

    uint64_t NowMicros() override { return inner_->NowMicros(); }
    uint64_t ScriptClockMicros() override { return inner_->ScriptClockMicros(); }
    void Delay(uint32_t us) override { inner_->Delay(us); }
    PointerState ReadPointer() override { return inner_->ReadPointer(); }
    int ReadClockSeconds() override { return inner_->ReadClockSeconds(); }
    void Poll() override { inner_->Poll(); }
    void PointerVisible(bool visible) override { inner_->PointerVisible(visible); }
    std::string Adapter() override { return inner_->Adapter(); }
    bool MouseInstalled() override { return inner_->MouseInstalled(); }
    int32_t FreeMemory() override { return inner_->FreeMemory(); }
    void Shutdown() override { inner_->Shutdown(); }
    void Charge(PeriodOp op, uint64_t period_ns) override { inner_->Charge(op, period_ns); }
    void ShowScriptedPointer(std::optional<PointerState> where) override { inner_->ShowScriptedPointer(where); }

protected:
    std::unique_ptr<Backend> inner_;
};

Backend& CurrentBackend();
void InstallBackend(std::unique_ptr<Backend> backend);

// The SDL window backend (platform/window_backend.cpp). It always returns a
// backend; when no window can be opened, its Adapter() answers "" (so the
// start-up check ends the run) and it has already said why on stderr.
std::unique_ptr<Backend> CreateWindowBackend();

// Paces the backend it wraps by the charged period costs
// (platform/period_pacing.cpp): the window's original speed.
std::unique_ptr<Backend> CreatePeriodPacing(std::unique_ptr<Backend> inner);

}  // namespace platform

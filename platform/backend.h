// The interface between the platform routines and whatever shows them: a
// backend owns the clock, the pointer device and the display. The headless
// backend runs on a virtual clock; the window backend shows an SDL window on
// the real clock (both in host/).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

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
};

// A backend that wraps another and passes every call on to it. Decorators
// (the pointer replay, the period pacing, the measuring wrappers of tests
// and benchmarks) derive from it and override only what they change.
class ForwardingBackend : public Backend {
public:
    explicit ForwardingBackend(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

    uint64_t NowMicros() override { return inner_->NowMicros(); }
    void Delay(uint32_t us) override { inner_->Delay(us); }
    PointerState ReadPointer() override { return inner_->ReadPointer(); }
    int ReadClockSeconds() override { return inner_->ReadClockSeconds(); }
    void Poll() override { inner_->Poll(); }
    void PointerVisible(bool visible) override { inner_->PointerVisible(visible); }
    std::string Adapter() override { return inner_->Adapter(); }
    bool MouseInstalled() override { return inner_->MouseInstalled(); }
    int32_t FreeMemory() override { return inner_->FreeMemory(); }
    void Shutdown() override { inner_->Shutdown(); }

protected:
    std::unique_ptr<Backend> inner_;
};

// The backend every platform routine goes through. One is always installed
// before the program runs.
Backend& CurrentBackend();
void InstallBackend(std::unique_ptr<Backend> backend);

}  // namespace platform

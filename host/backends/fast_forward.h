// Fast-forward: while the user holds the key for it (the window's Alt+F12,
// the page's button), the program's pauses, its waits on the clock and the
// paced drawing run kFastForwardFactor (host/display/display_backend.h)
// times faster. Nothing the program does changes, only how long it takes;
// headless runs never see it.
#pragma once
#include <cstdint>
#include <memory>

#include "host/display/display_backend.h"
#include "platform/backend.h"

namespace host {

// A period cost as the pacing owes it now: a fraction of it while the key
// is held (in full without controls).
inline uint64_t FastForwardCost(uint64_t period_ns, const RunControls* controls) {
    return controls != nullptr && controls->FastForwardHeld() ? period_ns / kFastForwardFactor : period_ns;
}

// The decorator over a display's stack (above the period pacing): shortens
// the pauses while the key is held, and runs the time of day the program
// reads that much faster, so its waits for the turn of a second hurry too.
// A run that never holds the key sees the wrapped backend unchanged.
std::unique_ptr<platform::Backend> CreateFastForward(std::unique_ptr<platform::Backend> inner,
                                                     std::shared_ptr<const RunControls> controls);

}  // namespace host

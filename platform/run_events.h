// What the host learns of a run as it goes: the trace's events, scene
// entries, poll points and output files put in place. The platform reports
// them here, each with the moment of the backend's clock and the screen it
// concerns, so that the host records what it was asked to
// (host/capture/run_capture.h) from what it is handed.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen_state.h"

namespace platform {

class RunEvents {
public:
    virtual ~RunEvents() = default;
    // One event of the trace ("delay 30000", "open LOGO.SPR bytes"), at the
    // backend's time at_us.
    virtual void Event(uint64_t at_us, const std::string& event) = 0;
    // A routine of the start-up sequence begins with screen as it stands;
    // count is 1 for the first.
    virtual void SceneEntered(int count, const std::string& name, const ScreenState& screen) = 0;
    // A poll point has passed at the backend's time now_us, showing screen.
    virtual void PollPassed(uint64_t now_us, const ScreenState& screen) = 0;
    // An output file was closed and now stands complete under its name.
    virtual void OutputCommitted(const std::string& path) = 0;
};

// nullptr: nobody listens.
void SetRunEvents(RunEvents* events);
RunEvents* CurrentRunEvents();

// Reports one event of the trace.
void Trace(const std::string& event);

}  // namespace platform

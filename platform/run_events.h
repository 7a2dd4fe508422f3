// What the host learns of a run as it goes: the trace's events, scene
// entries, poll points and output files put in place. The platform reports
// them here; the host records what it was asked to (host/capture/run_capture.h).
#pragma once
#include <string>

namespace platform {

class RunEvents {
public:
    virtual ~RunEvents() = default;
    // One event of the trace ("delay 30000", "open LOGO.SPR bytes"), at the
    // backend's time of the moment.
    virtual void Event(const std::string& event) = 0;
    // A routine of the start-up sequence begins; count is 1 for the first.
    virtual void SceneEntered(int count, const std::string& name) = 0;
    // A poll point has passed.
    virtual void PollPassed() = 0;
    // An output file was closed and now stands complete under its name.
    virtual void OutputCommitted(const std::string& path) = 0;
};

// nullptr: nobody listens.
void SetRunEvents(RunEvents* events);
RunEvents* CurrentRunEvents();

// Reports one event of the trace.
void Trace(const std::string& event);

}  // namespace platform

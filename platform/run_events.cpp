#include "platform/run_events.h"

#include "platform/backend.h"

namespace platform {

namespace {
RunEvents* listener = nullptr;
}

void SetRunEvents(RunEvents* events) { listener = events; }

RunEvents* CurrentRunEvents() { return listener; }

void Trace(const std::string& event) {
    if (listener) listener->Event(CurrentBackend().NowMicros(), event);
}

}  // namespace platform

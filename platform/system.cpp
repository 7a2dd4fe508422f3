// File tests, adapter and memory queries, and the two waits.
#include "platform/system.h"

#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/poll_point.h"
#include "platform/run_events.h"

int16_t FileExists(const std::string& name) {
    PollPoint();
    return platform::FindDataFile(name).empty() ? 0 : 1;
}

std::string DetectAdapter() {
    PollPoint();
    return platform::CurrentBackend().Adapter();
}

int32_t FreeMemory() {
    PollPoint();
    return platform::CurrentBackend().FreeMemory();
}

void DelayMicro(int16_t us) {
    PollPoint();
    const uint32_t wait_us = static_cast<uint16_t>(us);
    platform::Trace("delay " + std::to_string(wait_us));
    // One step: a tick that falls due meanwhile waits for the next poll point.
    platform::CurrentBackend().Delay(wait_us);
}

void WaitSeconds(int16_t n) {
    if (n < 1) return;
    int last = 0, changes = 0;
    for (;;) {
        PollPoint();
        const int seconds = platform::CurrentBackend().ReadClockSeconds();
        if (seconds != last) {
            ++changes;
            last = seconds;
        }
        if (changes == n) return;
    }
}

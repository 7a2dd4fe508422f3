/*
 * Calls the reset routines of the files, poll points and mouse, then detaches the event listener
 * and cost sink.
 */
#include "platform/reset.h"

#include "platform/files.h"
#include "platform/mouse.h"
#include "platform/period_costs.h"
#include "platform/poll_point.h"
#include "platform/run_events.h"

namespace platform {

void ResetPlatform() {
    ResetFiles();
    ResetPollPoints();
    ResetMouse();
    SetRunEvents(nullptr);
    SetPeriodCostSink(nullptr);
}

}  // namespace platform

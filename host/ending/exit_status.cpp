/*
 * Turns the table of exit statuses into translated help text, and has the compiler check the
 * signal statuses against the system's signal numbers.
 */
#include "host/ending/exit_status.h"

#include <signal.h>

#include <cstdio>

namespace host {

static_assert(kHangUp == 128 + SIGHUP && kInterrupt == 128 + SIGINT && kTerminate == 128 + SIGTERM,
              "a signal's status is 128 + its number (SignalExitStatus)");

// The seconds go to every meaning, though only kScriptOutlived's has a %d.
std::string MeaningOf(const ExitStatusMeaning& status) { return Format(_(status.meaning), kScriptOverrunSeconds); }

std::string ExitStatusHelp() {
    std::string out = std::string(_("Exit status:")) + "\n";
    for (const ExitStatusMeaning& s : kExitStatuses)
        out += "  " + PadTo(std::to_string(static_cast<int>(s.status)), 5) + MeaningOf(s) + "\n";
    return out;
}

}  // namespace host

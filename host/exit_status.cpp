/*
 * Formats the exit status table for --help, and checks at compile time that its literal numbers
 * agree with the signals and the script margin.
 */
#include "host/exit_status.h"

#include <signal.h>

#include <cstdio>

#include "host/backend_stack.h"
#include "host/options.h"

namespace host {

static_assert(kHangUp == 128 + SIGHUP && kInterrupt == 128 + SIGINT && kTerminate == 128 + SIGTERM,
              "a signal's status is 128 + its number (SignalExitStatus)");
static_assert(kScriptOverrunUs == 120'000'000, "the meaning of kScriptOutlived names the margin");

std::string ExitStatusHelp() {
    std::string out = "Exit status:\n";
    for (const ExitStatusMeaning& s : kExitStatuses) {
        // Must hold the longest meaning with its prefix and newline, since snprintf cuts off the
        // rest.
        char line[256];
        std::snprintf(line, sizeof line, "  %-5d%s\n", static_cast<int>(s.status), s.meaning);
        out += line;
    }
    return FitHelpLines(out);
}

}  // namespace host

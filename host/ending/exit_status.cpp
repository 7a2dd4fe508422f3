#include "host/ending/exit_status.h"

#include <signal.h>

#include <cstdio>

namespace host {

static_assert(kHangUp == 128 + SIGHUP && kInterrupt == 128 + SIGINT && kTerminate == 128 + SIGTERM,
              "a signal's status is 128 + its number (SignalExitStatus)");

std::string ExitStatusHelp() {
    std::string out = "Exit status:\n";
    for (const ExitStatusMeaning& s : kExitStatuses) {
        char line[256];
        std::snprintf(line, sizeof line, "  %-5d%s\n", static_cast<int>(s.status), s.meaning.c_str());
        out += line;
    }
    return out;
}

}  // namespace host

// The two ends of a run. What follows the end (the trace's last line, the
// final snapshots, the text screen on the terminal) is the front end's.
#include "platform/program_end.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"

namespace {

[[noreturn]] void End(int status, const std::string& reason) {
    platform::StopPolling();
    if (!reason.empty()) std::fprintf(stderr, "mk3: %s\n", reason.c_str());
    throw platform::RunEnd{status, reason};
}

[[noreturn]] void Fail(const std::string& message, const std::string& told) {
    // From here the program stands still: no periodic event, no window
    // event comes between the error and its message. An error while the
    // message is written ends the run all the same.
    platform::StopPolling();
    try {
        // The message goes on a fresh text screen, as the runtime of the
        // period did, at the start of the cursor's row.
        if (platform::Screen().mode != TextMode) SetScreenMode(TextMode);
        SetTextColor(7, 0);
        SetCursor(platform::Screen().cursor_row, 1);
        PrintLine(message.substr(0, TextColumns));
    } catch (const platform::RunEnd&) {}
    const std::string& said = told.empty() ? message : told;
    std::fprintf(stderr, "mk3: %s\n", said.c_str());
    throw platform::RunEnd{1, said};
}

}  // namespace

void EndProgram(int status, const std::string& reason) { End(status, reason); }

void FatalError(const std::string& message, const std::string& told) { Fail(message, told); }

namespace platform {

void EndRun(int status, const std::string& reason) { End(status, reason); }

void FailRun(const std::string& message) { Fail(message, ""); }

}  // namespace platform

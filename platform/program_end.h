// Ends of the program. Neither returns: both unwind to the host's front end
// (a platform::RunEnd), which finishes the run and returns its status.
#pragma once
#include <string>

// Stops the program with a one-line message on the text screen and on
// standard error, exit status 1. A message about a file gives, as told,
// the same words with the file's full path: the screen keeps the runtime's
// short message, standard error (and the run's end) names the file there.
[[noreturn]] void FatalError(const std::string& message, const std::string& told = "");

// Ends the program with the given status, leaving the text screen as it is.
// A reason, when given, is said in one line on standard error too (for a
// failed start-up check: the file or the check).
[[noreturn]] void EndProgram(int status, const std::string& reason = "");

namespace platform {

// The host's ends of a run (a signal, a closed window, a lost display, a
// script outlived), with the same effects as the program's own: EndRun as
// EndProgram's, FailRun as FatalError's.
[[noreturn]] void EndRun(int status, const std::string& reason = "");
[[noreturn]] void FailRun(const std::string& message);

// How a run ended, on its way to the front end. The message is the fatal
// error's (as told, with a file's path) or the reason of the end, empty
// for an ordinary end.
struct RunEnd {
    int status = 0;
    std::string message;
};

}  // namespace platform

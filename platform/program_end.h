// Ends of the program. Neither returns: both unwind to the host's front end
// (a platform::RunEnd), which finishes the run and returns its status.
#pragma once
#include <string>

// Stops the program with a one-line message on the text screen and on
// standard error, exit status 1.
[[noreturn]] void FatalError(const std::string& message);
// The same, for an error in a file: the text screen has the period's words
// alone, standard error names the file too ("File not found: ANI2.SPR").
[[noreturn]] void FatalError(const std::string& message, const std::string& file);

// Ends the program with the given status, leaving the text screen as it is.
// A reason, when given, is said in one line on standard error too (for a
// failed start-up check: the file or the check).
[[noreturn]] void EndProgram(int status, const std::string& reason = "");

namespace platform {

// How a run ended, on its way to the front end. The message is the fatal
// error's or the reason of the end, empty for an ordinary end.
struct RunEnd {
    int status = 0;
    std::string message;
};

}  // namespace platform

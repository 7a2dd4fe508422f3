// Ends of the program. Both print the final text screen to standard output
// and never return.
#pragma once
#include <string>

// Stops the program with a one-line message on the text screen and on
// standard error, exit status 1.
[[noreturn]] void FatalError(const std::string& message);

// Ends the program with the given status, leaving the text screen as it is.
[[noreturn]] void EndProgram(int status);

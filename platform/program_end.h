// Ends of the program. Both print the final text screen to standard output
// and never return.
#pragma once
#include <string>

// Stops the program with a one-line message on the text screen and on
// standard error, exit status 1.
[[noreturn]] void FatalError(const std::string& message);

// Ends the program with the given status, leaving the text screen as it is.
[[noreturn]] void EndProgram(int status);

// For in-process fuzzing only: a hook that FatalError calls with its
// message before it does anything else. The hook must not return (it throws
// or jumps back to the harness); if it does, the program ends as usual.
// nullptr removes it.
void SetFatalErrorHookForTesting(void (*hook)(const std::string& message));

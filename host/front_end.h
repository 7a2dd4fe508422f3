// The host's front end: reads the options that choose and set up the
// platform, runs the program (which reads no command line itself) and
// finishes the run, whichever way it ended.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/backend_stack.h"
#include "host/display_backend.h"
#include "host/options.h"

namespace host {

// What a benchmark or a test may change in a run.
struct RunHooks {
    // Called with the built backend stack before it is installed, to wrap
    // it (a measuring decorator on top, its costs passed through).
    std::function<void(BackendStack& stack)> wrap_backend;
    // Whether the final text screen goes to standard output.
    bool print_text_screen = true;
    // Told when an output file has been put in place (the browser page
    // keeps it in its storage then).
    std::function<void(const std::string& path)> on_output_committed;
};

// Runs the program on the platform that validated options ask for and
// returns its exit status: 0 after the closing screen, 1 for a failed
// start-up check or a fatal error, 2 when the trace cannot be written, 3 for
// a headless run that outlived its script, 129/130/143 for a signal.
int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks = {});

// "" when a file can be made in folder, else what stands in the way.
std::string CheckWritable(const std::string& folder);

// main() of a build: the options, then the run. Usage errors return 2.
int RunMain(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks = {});

}  // namespace host

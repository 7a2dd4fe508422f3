// The host's front end: reads the options that choose and set up the
// platform, runs the program (which reads no command line itself) and
// finishes the run, whichever way it ended.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/display/display_backend.h"
#include "host/ending/exit_status.h"
#include "host/front/backend_stack.h"
#include "host/front/options.h"

namespace host {

// What a benchmark or a test may change in a run.
struct RunHooks {
    // Put on the backend stack over the front end's own layers, in this
    // order (a measuring decorator on top, its costs passed through).
    std::vector<Decorator> decorators;
    // Whether the final text screen goes to standard output.
    bool print_text_screen = true;
    // Told when an output file has been put in place (the browser page
    // keeps it in its storage then).
    std::function<void(const std::string& path)> on_output_committed;
    // The window build: its settings are kept between runs
    // (host/front/settings_file.h).
    bool keep_settings = false;
    // The window build: shows a refusal or a fatal error in a message box
    // of its own, for a user who started the program from a menu and sees
    // no standard error. Called only when standard error is not a terminal
    // and the run is not headless, after the message went to standard
    // error; returns when the user has closed the box.
    void (*show_error)(const std::string& message) = nullptr;
};

// Runs the program on the platform that validated options ask for and
// returns its exit status (host/ending/exit_status.h). First the run's files are
// settled and checked (PrepareRunFiles): a run that cannot have them is
// refused, each thing that fails said in a line, before the play.
// A display may end the run for another session (the window does: at its
// normal end, or for a file or link the user dropped or pasted): another,
// when given, is then set to the --mouse argument of the next run, "" for
// the user's own session.
int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks = {},
               std::optional<std::string>* another = nullptr);

// main() of a build: the options read and validated, then the run.
int RunMain(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks = {});

}  // namespace host

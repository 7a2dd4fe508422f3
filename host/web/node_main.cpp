// mk3 under node: the browser build's headless form, with the native front
// end and no display (a run that asks for one is refused at the start-up
// check, as on a machine without a window).
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "app/startup_sequence.h"
#include "host/front/front_end.h"
#include "host/front/user_folders.h"

namespace {

std::string FromNode(const std::string& expression) {
    const char* value = emscripten_run_script_string(expression.c_str());
    return value ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    // The program runs on the machine's own files (NODERAWFS), but
    // emscripten gives it an environment of its own (HOME=/home/web_user)
    // and node is the executable: the folders of --help and of the run are
    // found from node's environment and the script's own path instead.
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
        const std::string value = FromNode(std::string("process.env['") + name + "'] || ''");
        if (value.empty())
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    host::SetExecutablePath(FromNode("process.argv[1] || ''"));
    return host::RunMain(argc, argv, StartupSequence, nullptr);
}

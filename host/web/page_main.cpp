// mk3 in a web page: the host's front end with the page's display. The page
// (host/web/shell.html) passes the options of its URL as the command line.
#include <cstdlib>

#include "app/startup_sequence.h"
#include "host/front_end.h"
#include "host/web/web_backend.h"

int main(int argc, char** argv) {
    host::RunHooks hooks;
    hooks.on_output_committed = host_web::PersistCommittedFile;
    // Through exit(): once a pause has returned to the browser, main's own
    // return value no longer reaches the page, which would see status 0.
    std::exit(host::RunMain(argc, argv, StartupSequence, host_web::CreateWebDisplay, hooks));
}

// mk3 in a web page: the host's front end with the page's display. The page
// (host/web/shell.html) passes the options of its URL as the command line.
#include "app/startup_sequence.h"
#include "host/front_end.h"
#include "host/web/web_backend.h"

int main(int argc, char** argv) {
    host::RunHooks hooks;
    hooks.on_output_committed = host_web::PersistCommittedFile;
    return host::RunMain(argc, argv, StartupSequence, host_web::CreateWebDisplay, hooks);
}

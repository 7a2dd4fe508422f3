// mk3 in a web page: the host's front end with the page's display. The page
// (host/web/shell.html) passes the options of its URL as the command line.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/startup_sequence.h"
#include "host/front_end.h"
#include "host/session_keeper.h"
#include "host/web/web_backend.h"

namespace {

// The page's twin: a fresh copy of the page, handed a session's reads,
// times them on the headless clock into the session's script
// (host/session_keeper.h) and ends.
constexpr const char* kTwinReads = "/twin-reads.bin";
constexpr const char* kTwinScript = "/twin-session.txt";

bool RunAsTwin() {
    std::ifstream in(kTwinReads, std::ios::binary);
    if (!in) return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::vector<host::ReadRun> runs = host::ReadsFromBytes(bytes.str());
    std::filesystem::create_directories("/twin-out");
    const std::string text = host::SessionScriptText(host::TimeReads(runs, StartupSequence, "/data", "/twin-out"));
    std::string error;
    return host::WriteSessionFile(kTwinScript, text, error);
}

}  // namespace

int main(int argc, char** argv) {
    if (std::filesystem::exists(kTwinReads)) std::exit(RunAsTwin() ? 0 : 1);
    host::RunHooks hooks;
    hooks.on_output_committed = host_web::PersistCommittedFile;
    // Through exit(): once a pause has returned to the browser, main's own
    // return value no longer reaches the page, which would see status 0.
    std::exit(host::RunMain(argc, argv, StartupSequence, host_web::CreateWebDisplay, hooks));
}

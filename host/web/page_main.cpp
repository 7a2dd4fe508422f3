// mk3 in a web page: the host's front end with the page's display. The page
// (host/web/page/start.js) passes the options of its URL as the command line.
#include <emscripten.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <vector>

#include "app/startup_sequence.h"
#include "host/backends/mouse_script.h"
#include "host/display/window_keys.h"
#include "host/front/front_end.h"
#include "host/front/session_keeper.h"
#include "host/locale/translate.h"
#include "host/web/web_backend.h"

// clang-format off
// The text of msgid in the page's language (host/web/page/words.js), made
// once for each text and kept for the program's life.
EM_JS(const char*, mk3_page_translate, (const char* msgid), {
    var english = UTF8ToString(msgid);
    var text = Module.mk3page && Module.mk3page.translate ? Module.mk3page.translate(english) : english;
    if (text === english) return msgid;
    var bytes = new TextEncoder().encode(text);
    var at = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, at);
    HEAPU8[at + bytes.length] = 0;
    return at;
});
// clang-format on

namespace {

const char* PageTranslation(const char* msgid) {
    static std::unordered_map<const char*, const char*> made;
    auto [at, fresh] = made.try_emplace(msgid, nullptr);
    if (fresh) at->second = mk3_page_translate(msgid);
    return at->second;
}
// Set as the program is loaded: the page asks for its list of keys
// (mk3_page_keys) before main.
const bool kPageTranslation = (host::SetPageTranslation(PageTranslation), true);

// The page's twin: a fresh copy of the page, handed a session's reads,
// times them on the headless clock into the session's script
// (host/front/session_keeper.h) and ends.
constexpr const char* kTwinReads = "/twin-reads.bin";
constexpr const char* kTwinScript = "/twin-session.txt";

// The other way round, for a page that plays a shared session: handed its
// script, the twin plays it headless and answers with what each read was
// given, which the page then hands its own reads by count.
constexpr const char* kTwinSharedScript = "/twin-script.txt";
constexpr const char* kTwinRuns = "/twin-runs.bin";
// Why the twin refused a shared session's script: the program's own words,
// which the page says in its bar.
constexpr const char* kTwinRefusal = "/twin-refusal.txt";
// Where the page puts those reads before its own program starts.
constexpr const char* kSharedReads = "/shared-session.reads";

std::string ReadWhole(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool RunAsTwin() {
    std::filesystem::create_directories("/twin-out");
    std::string error;
    if (std::filesystem::exists(kTwinSharedScript)) {
        std::vector<host::ScriptedPointer> script;
        if (!host::ParseMouseScript(ReadWhole(kTwinSharedScript), script, error))
            error = "its script's " + error;
        else if (script.empty())
            error = "its script has no pointer lines";
        if (!error.empty()) {
            std::string unused;
            host::WriteSessionFile(kTwinRefusal, error, unused);
            return false;
        }
        const std::vector<host::ReadRun> runs = host::ReadsOfScript(script, StartupSequence, "/data", "/twin-out");
        return host::WriteSessionFile(kTwinRuns, host::ReadsToBytes(runs), error);
    }
    const std::vector<host::ReadRun> runs = host::ReadsFromBytes(ReadWhole(kTwinReads));
    const std::string text = host::SessionScriptText(host::TimeReads(runs, StartupSequence, "/data", "/twin-out"));
    return host::WriteSessionFile(kTwinScript, text, error);
}

}  // namespace

// The keys the page's help lists, from the window's table: the rows the page
// has too, "names<TAB>what it does" a line.
extern "C" EMSCRIPTEN_KEEPALIVE const char* mk3_page_keys() {
    static const std::string list = host::PageKeysList();
    return list.c_str();
}

int main(int argc, char** argv) {
    if (std::filesystem::exists(kTwinReads) || std::filesystem::exists(kTwinSharedScript))
        std::exit(RunAsTwin() ? 0 : 1);
    host::RunHooks hooks;
    if (std::filesystem::exists(kSharedReads)) {
        hooks.decorators.push_back([](host::BackendStack& stack) {
            stack.backend = host::CreateReadsPlayback(std::move(stack.backend),
                                                      host::ReadsFromBytes(ReadWhole(kSharedReads)), stack.display);
        });
    }
    hooks.on_output_committed = host::web::PersistCommittedFile;
    // Through exit(): once a pause has returned to the browser, main's own
    // return value no longer reaches the page, which would see status 0.
    std::exit(host::RunMain(argc, argv, StartupSequence, host::web::CreateWebDisplay, hooks));
}

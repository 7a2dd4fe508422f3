/*
 * Turns the command line into a chosen and configured platform, then runs the program on it.
 * Options are first read in one pass, partly into the shared platform::Config() and partly into
 * local headless settings. Only after that pass are combinations, folders and scripts checked, so
 * options may come in any order. The backend is then built in layers and installed, the trace is
 * opened, and the program is called. A bad option or a failed check ends the process with status 2
 * before the program starts.
 */
#include "platform/frontend.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/demo_session.h"
#include "platform/headless_backend.h"
#include "platform/mouse_script.h"
#include "platform/pointer_replay.h"
#include "platform/program_end.h"
#include "platform/run_config.h"
#include "platform/trace.h"

namespace {

// The table drives both the help text and the parser: argument decides whether RunPlatform takes a
// value for the option. A new option needs a row here and a branch in RunPlatform; with the row
// alone it would be accepted and do nothing.
struct Option {
    const char* name;
    const char* argument;  // nullptr for a flag
    const char* help;
};

// Every option, once, with its help line.
const Option kOptions[] = {
    {"--data", "DIR", "directory the program reads its data files from and writes FACE.DAT to (default: .)"},
    {"--headless", nullptr, "no window: a virtual clock, as fast as the machine allows"},
    {"--mouse", "FILE", "headless: pointer script, lines of 'DELAY_MS X Y BUTTONS'"},
    {"--demo", nullptr, "play a built-in session by itself"},
    {"--speed", "original|instant",
     "window: draw at the period hardware's pace (original, the default) or by the pauses alone (instant)"},
    {"--trace", "FILE", "write one line per event: 'MICROSECONDS EVENT ARGS'"},
    {"--snap", "DIR", "write a PNG at every scene entry and at the end, and text.txt at the end"},
    {"--snap-at", "MS[,MS...]", "more PNGs at these times in milliseconds (needs --snap)"},
    {"--clock", "HH:MM:SS", "headless: time of day at program start (default 12:00:00)"},
    {"--adapter", "NAME", "headless: the display adapter the start-up check sees (default VGA; '' for none)"},
    {"--no-mouse", nullptr, "headless: act as if no mouse driver were installed"},
    {"--free-memory", "BYTES", "headless: the free memory the start-up check sees"},
    {"--help", nullptr, "show this help"},
    {"--version", nullptr, "show the version"},
};

void PrintHelp() {
    std::printf("Usage: mk3 [OPTION]...\nMORAVINKA 3 - Let's make our faces with me!\n\n");
    for (const Option& o : kOptions) {
        std::string left = std::string(o.name) + (o.argument ? std::string(" ") + o.argument : "");
        std::printf("  %-26s %s\n", left.c_str(), o.help);
    }
}

// Messages go to standard error, so standard output carries only what --help and --version print.
// It does not return, so callers go on as if the check had passed.
[[noreturn]] void UsageError(const std::string& message) {
    std::fprintf(stderr, "mk3: %s\nTry 'mk3 --help'.\n", message.c_str());
    std::exit(2);
}

const Option* FindOption(const std::string& name) {
    for (const Option& o : kOptions)
        if (name == o.name) return &o;
    return nullptr;
}

// Accepts a whole decimal number within low and high, both included. errno is cleared first
// because strtoll reports overflow only through it, and the test of *end rejects trailing
// characters such as in "12x". value may be overwritten even when the result is false.
bool ParseNumber(const std::string& text, long long low, long long high, long long& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text.c_str(), &end, 10);
    return errno == 0 && *end == '\0' && value >= low && value <= high;
}

bool ParseClock(const std::string& text, int& seconds) {
    int h, m, s;
    char tail;
    // The extra %c catches anything after the seconds: "12:00:00x" converts four items and "12:00"
    // two, so both fail the test for exactly three.
    if (std::sscanf(text.c_str(), "%d:%d:%d%c", &h, &m, &s, &tail) != 3) return false;
    if (h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59) return false;
    // Seconds since midnight: 12:30:05 gives 43200 + 1800 + 5 = 45005.
    seconds = h * 3600 + m * 60 + s;
    return true;
}

}  // namespace

int RunPlatform(int argc, char** argv, void (*program)()) {
    platform::RunConfig& config = platform::Config();
    platform::HeadlessSettings headless;
    std::string mouse_path;
    bool demo = false;
    // Set by options that have a meaning only without a window. It is tested after the loop, so
    // --mouse may stand before --headless.
    bool headless_only_used = false;

    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        const size_t eq = arg.find('=');
        bool inline_value = false;
        // Both "--speed instant" and "--speed=instant" are taken. The split is at the first '=',
        // so a value may itself contain more of them. inline_value keeps "--data=" from swallowing
        // the next word: its value is simply empty.
        if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inline_value = true;
        }
        const Option* option = FindOption(arg);
        if (!option) UsageError("unknown option '" + arg + "'");
        if (option->argument && !inline_value) {
            if (i + 1 >= argc) UsageError("option '" + arg + "' needs " + option->argument);
            // The next word is taken as it stands, even if it begins with "--".
            value = argv[++i];
        } else if (!option->argument && inline_value) {
            UsageError("option '" + arg + "' takes no value");
        }

        long long number = 0;
        // Help and version act as soon as they are reached: later words are not looked at and no
        // folder is checked, but a bad option before them still fails first.
        if (arg == "--help") {
            PrintHelp();
            return 0;
        } else if (arg == "--version") {
            std::printf("mk3 %s\n", MK3_VERSION);
            return 0;
        } else if (arg == "--data") {
            config.data_dir = value;
        } else if (arg == "--headless") {
            config.headless = true;
        } else if (arg == "--mouse") {
            mouse_path = value;
            headless_only_used = true;
        } else if (arg == "--demo") {
            demo = true;
        } else if (arg == "--speed") {
            if (value == "original") {
                config.speed = platform::Speed::kOriginal;
            } else if (value == "instant") {
                config.speed = platform::Speed::kInstant;
            } else {
                UsageError("bad --speed '" + value + "', want original or instant");
            }
            // Lets the check after the loop tell an explicit --speed original, refused with
            // --headless, from the setting merely left alone.
            config.speed_given = true;
        } else if (arg == "--trace") {
            config.trace_path = value;
        } else if (arg == "--snap") {
            config.snap_dir = value;
        } else if (arg == "--snap-at") {
            std::stringstream list(value);
            std::string item;
            while (std::getline(list, item, ',')) {
                if (!ParseNumber(item, 0, 100000000000LL, number)) UsageError("bad --snap-at time '" + item + "'");
                // Milliseconds become microseconds, 250 to 250000; the upper limit given to
                // ParseNumber keeps the product well inside 64 bits. Repeated --snap-at options
                // add to the same list, hence the sort of the whole list afterwards.
                config.snap_at_us.push_back(static_cast<uint64_t>(number) * 1000);
            }
            std::sort(config.snap_at_us.begin(), config.snap_at_us.end());
        } else if (arg == "--clock") {
            if (!ParseClock(value, headless.clock_start_seconds))
                UsageError("bad --clock '" + value + "', want HH:MM:SS");
            headless_only_used = true;
        } else if (arg == "--adapter") {
            headless.adapter = value;
            headless_only_used = true;
        } else if (arg == "--no-mouse") {
            headless.mouse_installed = false;
            headless_only_used = true;
        } else if (arg == "--free-memory") {
            if (!ParseNumber(value, 0, INT32_MAX, number)) UsageError("bad --free-memory '" + value + "'");
            headless.free_memory = static_cast<int32_t>(number);
            headless_only_used = true;
        }
    }

    if (headless_only_used && !config.headless)
        UsageError("--mouse, --clock, --adapter, --no-mouse and --free-memory need --headless");
    if (config.headless && config.speed_given && config.speed == platform::Speed::kOriginal)
        UsageError("--speed original needs the window; headless runs are always instant");
    // With an error code the filesystem calls report failure by their result instead of throwing,
    // so it ends in a usage message.
    std::error_code ec;
    if (!std::filesystem::is_directory(config.data_dir, ec))
        UsageError("data directory '" + config.data_dir + "' not found");
    if (!config.snap_dir.empty()) {
        // The result is not looked at, since the folder may already exist; the is_directory test
        // that follows decides.
        std::filesystem::create_directories(config.snap_dir, ec);
        if (!std::filesystem::is_directory(config.snap_dir, ec))
            UsageError("cannot make snapshot directory '" + config.snap_dir + "'");
    }
    if (!config.snap_at_us.empty() && config.snap_dir.empty()) UsageError("--snap-at needs --snap");
    if (!mouse_path.empty()) {
        std::ifstream in(mouse_path, std::ios::binary);
        if (!in) UsageError("cannot read mouse script '" + mouse_path + "'");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        if (!platform::ParseMouseScript(text.str(), headless.script, error))
            UsageError("mouse script '" + mouse_path + "' " + error);
    }

    if (demo && !mouse_path.empty()) UsageError("--demo plays its own session; leave out --mouse");
    std::vector<platform::ScriptedPointer> demo_script;
    if (demo) {
        std::string error;
        // The empty test matters as much as the parse: back() below needs at least one entry.
        if (!platform::ParseMouseScript(platform::DemoSessionScript(), demo_script, error) || demo_script.empty())
            UsageError("the built-in session is broken: " + error);
        // The headless guard against a run that never ends counts from the
        // last moment of the script it plays itself; the demo is played over
        // it, so it is given that last moment.
        headless.script = {demo_script.back()};
    }

    // The layers are wrapped from the inside out: the headless or window backend, then period
    // pacing for a window at original speed, then the demo's pointer replay outermost. Each
    // wrapper takes ownership of the one before, and InstallBackend takes the finished stack.
    std::unique_ptr<platform::Backend> backend =
        config.headless ? platform::CreateHeadlessBackend(headless) : platform::CreateWindowBackend();
    if (!config.headless && config.speed == platform::Speed::kOriginal)
        backend = platform::CreatePeriodPacing(std::move(backend));
    if (demo) {
        // In the window the real mouse is the user's again once the session
        // is over; headless the pointer stays where the session left it.
        backend = platform::CreatePointerReplay(
            std::move(backend), std::move(demo_script),
            config.headless ? platform::AfterScript::kKeepLastState : platform::AfterScript::kRealPointer);
    }
    platform::InstallBackend(std::move(backend));

    // Opened before the program is called, so that its first events can already be written.
    if (!config.trace_path.empty() && !platform::OpenTrace(config.trace_path))
        UsageError("cannot write trace '" + config.trace_path + "'");

    // A program that simply returns is ended through EndProgram, as a normal end with 0.
    program();
    EndProgram(0);
}

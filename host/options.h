// The command line of the host: the options that choose and set up the
// platform (the program itself reads no command line). Every option is
// defined once, in the table of options.cpp, with its help line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/frame.h"
#include "host/headless_backend.h"
#include "host/mouse_script.h"

namespace host {

// How fast the window draws: at the pace of the period hardware, or as fast
// as the machine allows with only the program's own pauses.
enum class Speed { kOriginal, kInstant };

// What the command line asks for besides a run.
enum class Request { kRun, kHelp, kVersion };

struct RunOptions {
    Request request = Request::kRun;
    std::string data_dir = ".";        // --data: read from and written to
    bool data_given = false;           // else UseDefaultFolders sets both
    std::string write_dir;             // FACE.DAT and screenshots; "": data_dir
    std::string trace_path;            // --trace
    std::string snap_dir;              // --snap
    std::vector<uint64_t> snap_at_us;  // --snap-at, ascending
    bool headless = false;             // --headless
    Speed speed = Speed::kOriginal;    // --speed; ValidateOptions makes a headless run instant
    bool speed_given = false;
    ScaleMode scale = ScaleMode::kFit;   // --scale
    std::string mouse_path;              // --mouse
    bool demo = false;                   // --demo
    HeadlessSettings headless_settings;  // --clock, --adapter, --no-mouse, --free-memory
    bool headless_only_given = false;
    // The pointer script to play: from --mouse or --demo, filled in by
    // ValidateOptions.
    std::vector<ScriptedPointer> script;
};

// Reads the arguments into options. Returns "" or what is wrong.
std::string ParseOptions(const std::vector<std::string>& args, RunOptions& options);

// Checks the options against each other and against the file system, and
// loads the pointer script. Returns "" or what is wrong.
std::string ValidateOptions(RunOptions& options);

// Without --data: the data files from beside the executable, FACE.DAT and
// the screenshots into the user's own folder, made if missing. Returns ""
// or, in one line, which folder is missing or cannot be made.
std::string UseDefaultFolders(RunOptions& options);

// The text of --help.
std::string HelpText();

}  // namespace host

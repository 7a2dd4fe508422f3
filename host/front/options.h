// The command line of the host: the options that choose and set up the
// platform (the program itself reads no command line). Every option is
// defined once, in the table of options.cpp, with its help line.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/backends/headless_backend.h"
#include "host/backends/mouse_script.h"
#include "host/display/frame_layout.h"

namespace host {

// How fast the window draws: at the pace of the period hardware, or as fast
// as the machine allows with only the program's own pauses.
enum class Speed { kOriginal, kUnpaced };

// The words of the speeds and the scales, for --speed and --scale and for
// the settings file (host/front/settings_file.h) alike: each value has one
// name, the word written and shown; a speed may also be read by an old
// name ("instant" for unpaced), so that scripts and files that use it still
// work.
std::optional<Speed> SpeedNamed(const std::string& word);
std::optional<ScaleMode> ScaleNamed(const std::string& word);
const char* SpeedName(Speed speed);
const char* ScaleName(ScaleMode scale);
// The names to choose from, in order, with between them: "original or
// unpaced" for " or ", "fit|integer" for "|".
std::string SpeedNames(const char* between);
std::string ScaleNames(const char* between);

// What the command line asks for besides a run.
enum class Request { kRun, kHelp, kVersion, kShareLink };

struct RunOptions {
    Request request = Request::kRun;
    std::optional<std::string> data_dir;   // --data: read from, and written to without --save-dir
    std::optional<std::string> save_dir;   // --save-dir: written to
    std::string trace_path;                // --trace
    std::string snap_dir;                  // --snap
    std::vector<uint64_t> snap_at_us;      // --snap-at, ascending
    std::string record_path;               // --record
    uint64_t record_from_us = 0;           // --record-from
    std::optional<uint64_t> record_to_us;  // --record-to
    bool record_cut_given = false;
    bool headless = false;           // --headless
    Speed speed = Speed::kOriginal;  // --speed; ValidateOptions makes a headless run unpaced
    bool speed_given = false;
    ScaleMode scale = ScaleMode::kFit;  // --scale
    bool scale_given = false;
    std::optional<bool> fullscreen;      // --fullscreen, --windowed; else as last time (host/front/settings_file.h)
    bool captions = false;               // --captions
    std::string mouse_path;              // --mouse: a file, or a session link
    std::string save_session_path;       // --save-session
    bool demo = false;                   // --demo
    std::string share_link_path;         // --share-link: the script to print the link of
    HeadlessSettings headless_settings;  // --clock, --adapter, --no-mouse, --free-memory
    bool headless_only_given = false;

    // Settled before the play by PrepareRunFiles (host/front/run_files.h), from
    // the options above and the file system:
    std::string read_dir;   // the data files: --data, or the folder beside the program
    std::string write_dir;  // FACE.DAT, screenshots, recordings: --save-dir, --data, or the user's folder
    // The pointer script to play: from --mouse's file or --demo's session.
    std::vector<ScriptedPointer> script;
    // Its text as it came, which the window's link key links while it plays.
    std::string script_text;

    // Whether the run plays a session that is not the user's own (a
    // script, a link, the demo): it leaves the user's files alone.
    bool PlaysScript() const { return demo || !mouse_path.empty(); }
};

// Reads the arguments into options; false, with what is wrong in error,
// when they are not a command line of the program.
bool ParseOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// Checks the options against each other, by their values alone: it looks
// at no file (what the files and folders named allow is PrepareRunFiles's
// to find). Makes a headless run unpaced. False, with what is wrong in
// error, when they do not go together.
bool ValidateOptions(RunOptions& options, std::string& error);

// The command line of a fresh run for another session, from this run's
// args: the same options without the session played (--mouse, --demo)
// and the outputs of this run alone (--trace, --snap, --save-session,
// --record and theirs), and --mouse mouse when mouse is not "".
std::vector<std::string> ArgumentsForAnotherSession(const std::vector<std::string>& args, const std::string& mouse);

// The program's title, which --help and the window's title bar show. The
// build sets it (cmake/title.cmake), and the page, the menu entry and the
// package take it from there too.
extern const char kProgramTitle[];

// The text of --help, every line within 80 columns but a long folder's.
std::string HelpText();

// The lines of block broken to fit width columns: a line "  LEFT  TEXT"
// goes on under TEXT's column, any other under its own indent. A word
// longer than a line (a path) is not broken.
std::string FitHelpLines(const std::string& block, size_t width = 80);

}  // namespace host

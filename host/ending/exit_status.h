// How a run of mk3 ends, as its exit status: every status once, each with
// its meaning in one line. --help lists them from here, the man page takes
// them from --help, and a test holds the manual's list to the same words.
#pragma once
#include <cstdint>
#include <string>

#include "host/locale/translate.h"

namespace host {

enum ExitStatus : int {
    kNormalEnd = 0,
    kFailedStart = 1,
    kUsage = 2,
    kScriptOutlived = 3,
    kOutputFailed = 4,
    // 128 + the signal's number, as shells report a process a signal ended.
    kHangUp = 129,
    kInterrupt = 130,
    kTerminate = 143,
};

// A headless run still going this long after its script's last moment (or
// after its start, without a script) is stopped, with kScriptOutlived.
inline constexpr int kScriptOverrunSeconds = 120;
inline constexpr uint64_t kScriptOverrunUs = uint64_t{kScriptOverrunSeconds} * 1'000'000;

struct ExitStatusMeaning {
    ExitStatus status;
    // In English, marked for the catalogue; "%d" is kScriptOverrunSeconds.
    const char* meaning;
};

// Every status, in increasing order, with what it means.
inline const ExitStatusMeaning kExitStatuses[] = {
    {kNormalEnd,
     N_("the program ran to its closing screen or its window was closed (or --help or --version answered)")},
    {kFailedStart,
     N_("a start-up check or a platform operation failed, no data folder was found beside the program, or the folder "
        "for FACE.DAT cannot be made or written")},
    {kUsage, N_("a bad command line, or a file or folder it names cannot be used")},
    {kScriptOutlived, N_("a headless run outlived its mouse script by %d virtual seconds")},
    {kOutputFailed,
     N_("the run ended but an output could not be written (the trace, a snapshot, a screenshot, a recording, the kept "
        "session, the face picture or the text screen)")},
    {kHangUp, N_("the run was ended by SIGHUP")},
    {kInterrupt, N_("the run was ended by SIGINT (Ctrl+C)")},
    {kTerminate, N_("the run was ended by SIGTERM")},
};

// What a status means, in the language of the host's messages.
std::string MeaningOf(const ExitStatusMeaning& status);

// The lines of --help that list them: "  STATUS  MEANING" each, unwrapped
// (the help fits them to its width).
std::string ExitStatusHelp();

}  // namespace host

#include "host/front_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host_queries.h"
#include "host/output_failures.h"
#include "host/recorder.h"
#include "host/run_files.h"
#include "host/snapshot.h"
#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/reset.h"
#include "platform/run_events.h"

namespace host {

namespace {

int UsageError(const std::string& message) { return Refuse(Refusal{kUsage, {message}}); }

// While one lives, a write into a pipe nobody reads any more (mk3 ... |
// head -1) fails with EPIPE instead of killing the process on the spot:
// the run still takes its closing steps, and FACE.DAT is never cut off.
class IgnoreBrokenPipes {
public:
    IgnoreBrokenPipes() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGPIPE, &ignore, &before_);
    }
    ~IgnoreBrokenPipes() { sigaction(SIGPIPE, &before_, nullptr); }
    IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
    IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

private:
    struct sigaction before_ {};
};

// A standard stream started closed (mk3 >&-) would give its number to the
// next file opened, the trace say, and the text screen would be printed
// into it: each closed one is held by /dev/null instead.
void HoldClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int held = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (held != fd && held >= 0) close(held);
    }
}

// Prints the closing text screen. A reader that went away (EPIPE) wanted
// no more of it; any other failure (a full disk behind a redirection) is
// an output lost.
void PrintTextScreen() {
    const std::string screen = TextScreenForTerminal(isatty(STDOUT_FILENO) != 0);
    const bool written = std::fwrite(screen.data(), 1, screen.size(), stdout) == screen.size();
    if (std::fflush(stdout) == 0 && written) return;
    if (errno != EPIPE) ReportOutputFailure(OutputKind::kTextScreen, "standard output", std::strerror(errno));
    std::clearerr(stdout);
}

}  // namespace

int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
    RunOptions run = options;
    const Refusal refusal = PrepareRunFiles(run);
    if (refusal.Refused()) return Refuse(refusal);
    const EndSignalHandling end_signals;
    const IgnoreBrokenPipes broken_pipes;
    ResetOutputFailures();

    platform::ResetPlatform();
    platform::SetDataFolders(run.read_dir, run.write_dir);
    RunRecorder recorder(RecorderSettings{run.trace_path, run.snap_dir, run.snap_at_us, hooks.on_output_committed,
                                          RecordRequest{run.record_path, run.record_from_us, run.record_to_us}});
    // Found writable a moment ago; failing now, it was changed since.
    if (const std::string error = recorder.Open(); !error.empty()) return UsageError(error);
    BackendStack stack = BuildBackend(run, make_display);
    if (hooks.wrap_backend) hooks.wrap_backend(stack);
    recorder.WatchPointer(stack);
    InstallBackendStack(std::move(stack));
    platform::SetRunEvents(&recorder);

    int status = kNormalEnd;
    try {
        program();
    } catch (const platform::RunEnd& end) {
        status = end.status;
    }

    // The closing steps, once and in this order, however the run ended.
    platform::AbandonOutput();
    recorder.Finish(status);
    platform::SetRunEvents(nullptr);
    platform::CurrentBackend().Shutdown();
    platform::SetPeriodCostSink(nullptr);
    if (hooks.print_text_screen) PrintTextScreen();
    std::fflush(stdout);
    std::fflush(stderr);
    // The trace's exit line said how the play ended; an output lost on the
    // way makes a normal end a failure all the same.
    return StatusWithOutputs(status);
}

int RunMain(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
    HoldClosedStandardStreams();
    RunOptions options;
    std::string error = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options);
    if (!error.empty()) return UsageError(error);
    if (options.request == Request::kHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return kNormalEnd;
    }
    if (options.request == Request::kVersion) {
        std::printf("mk3 %s\n", MK3_VERSION);
        return kNormalEnd;
    }
    error = ValidateOptions(options);
    if (!error.empty()) return UsageError(error);
    return RunProgram(options, program, make_display, hooks);
}

}  // namespace host

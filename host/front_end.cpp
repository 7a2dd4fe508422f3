#include "host/front_end.h"

#include <unistd.h>

#include <cstdio>

#include "host/host_queries.h"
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

}  // namespace

int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
    RunOptions run = options;
    const Refusal refusal = PrepareRunFiles(run);
    if (refusal.Refused()) return Refuse(refusal);
    const EndSignalHandling end_signals;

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
    if (hooks.print_text_screen) {
        const std::string screen = TextScreenForTerminal(isatty(STDOUT_FILENO) != 0);
        std::fwrite(screen.data(), 1, screen.size(), stdout);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

int RunMain(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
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

#include "host/front_end.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/host_queries.h"
#include "host/recorder.h"
#include "host/snapshot.h"
#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/reset.h"
#include "platform/run_events.h"

namespace host {

namespace {

int UsageError(const std::string& message) {
    std::fprintf(stderr, "mk3: %s\nTry 'mk3 --help'.\n", message.c_str());
    return 2;
}

}  // namespace

std::string CheckWritable(const std::string& folder) {
    const std::string probe =
        (std::filesystem::path(folder) / (".mk3-write-test." + std::to_string(::getpid()))).string();
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return "cannot write FACE.DAT in '" + folder + "': " + std::strerror(errno);
    std::fclose(f);
    std::remove(probe.c_str());
    return "";
}

int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
    const EndSignalHandling end_signals;
    platform::ResetPlatform();
    platform::SetDataFolders(options.data_dir, options.write_dir.empty() ? options.data_dir : options.write_dir);
    RunRecorder recorder(
        RecorderSettings{options.trace_path, options.snap_dir, options.snap_at_us, hooks.on_output_committed});
    if (!recorder.Open()) return UsageError("cannot write trace '" + options.trace_path + "'");
    BackendStack stack = BuildBackend(options, make_display);
    if (hooks.wrap_backend) hooks.wrap_backend(stack);
    InstallBackendStack(std::move(stack));
    platform::SetRunEvents(&recorder);

    int status = 0;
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
        return 0;
    }
    if (options.request == Request::kVersion) {
        std::printf("mk3 %s\n", MK3_VERSION);
        return 0;
    }
    error = ValidateOptions(options);
    if (!error.empty()) return UsageError(error);
    // Without --data, the folders beside the program and the user's own,
    // made only now that the command line is known to be good. Not a usage
    // error: one line naming the folder, and the status of a failed start.
    if (!options.data_given && !(error = UseDefaultFolders(options)).empty()) {
        std::fprintf(stderr, "mk3: %s\n", error.c_str());
        return 1;
    }
    // Board 1 writes FACE.DAT well into a session: a folder that cannot
    // take it is found before the user starts, not after.
    error = CheckWritable(options.write_dir.empty() ? options.data_dir : options.write_dir);
    if (!error.empty()) {
        std::fprintf(stderr, "mk3: %s\n", error.c_str());
        return 1;
    }
    return RunProgram(options, program, make_display, hooks);
}

}  // namespace host

#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/headless_backend.h"
#include "platform/program_end.h"
#include "platform/program_hooks.h"
#include "platform/run_config.h"

namespace fs = std::filesystem;

namespace platform {
void ResetMouseForTests();
}

namespace fuzz_support {

namespace {

std::string data_dir;

void RemoveDataDir() {
    std::error_code ec;
    if (!data_dir.empty()) fs::remove_all(data_dir, ec);
}

[[noreturn]] void RaiseFatal(const std::string& message) { throw FatalErrorRaised{message}; }

void StartOnce() {
    // Every input is written as a file, many thousand a second: a folder in
    // memory, when there is one, keeps the disk out of it.
    std::error_code ec;
    const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string pattern = (base / "mk3-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Finding("cannot make a temporary data folder");
    data_dir = pattern;
    std::atexit(RemoveDataDir);

    platform::Config() = platform::RunConfig{};
    platform::Config().data_dir = data_dir;
    platform::Config().headless = true;
    // None of the fuzzed routines waits, but a run that did would be
    // stopped by the backend's overrun guard, which ends the process; keep
    // that guard far away.
    platform::HeadlessSettings settings;
    settings.overrun_us = UINT64_MAX / 2;
    platform::InstallBackend(platform::CreateHeadlessBackend(settings));
    SetPollHook(nullptr);
    platform::ResetMouseForTests();
    SetFatalErrorHookForTesting(RaiseFatal);
}

}  // namespace

void StartInput() {
    static bool started = false;
    if (!started) {
        StartOnce();
        started = true;
    }
    // A routine stopped by a fatal error may have left the channel open.
    platform::AbandonOutput();
    CloseFile();
    SetScreenMode(GraphicsMode);
}

void WriteDataFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = (fs::path(data_dir) / name).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Finding("cannot write " + path);
    if (size > 0 && std::fwrite(data, 1, size, f) != size) Finding("cannot write " + path);
    std::fclose(f);
}

void NoteFatal(const std::string& message) {
    static const bool verbose = std::getenv("MK3_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "fatal: %s\n", message.c_str());
}

void Finding(const std::string& what) {
    std::fprintf(stderr, "fuzz finding: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace fuzz_support

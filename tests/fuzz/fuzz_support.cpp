#include "fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "host/front/backend_stack.h"
#include "host/front/options.h"
#include "platform/file_names.h"
#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/reset.h"

namespace fs = std::filesystem;

namespace fuzz_support {

bool ShortAndPlain(const std::string& message) {
    if (message.size() > 200) return false;
    for (const char c : message)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) return false;
    return true;
}

namespace {

// The temporary data folder, removed when the process ends.
struct DataDir {
    std::string path;
    ~DataDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};
DataDir data_dir;

void StartOnce() {
    // Every input is written as a file, many thousand a second: a folder in
    // memory, when there is one, keeps the disk out of it.
    std::error_code ec;
    const fs::path base = access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm") : fs::temp_directory_path(ec);
    std::string pattern = (base / "mk3-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) Finding("cannot make a temporary data folder");
    data_dir.path = pattern;

    platform::ResetPlatform();
    platform::SetDataFolders(data_dir.path, data_dir.path);
    // An unpaced headless run as the front end builds it, with no deadline:
    // a routine's input has no script to outlive.
    host::RunOptions options;
    options.headless = true;
    options.speed = host::Speed::kUnpaced;
    options.data_dir = data_dir.path;
    host::StackExtras extras;
    extras.headless_deadline_us = UINT64_MAX;
    host::InstallBackendStack(host::BuildBackend(options, nullptr, extras));
}

}  // namespace

void StartInput() {
    static bool started = false;
    if (!started) {
        StartOnce();
        started = true;
    }
    // A routine stopped by a fatal error may have left the channel open and
    // the poll points stopped.
    platform::ResetPlatform();
    SetScreenMode(GraphicsMode);
}

void WriteDataFile(const std::string& name, const uint8_t* data, size_t size) {
    const std::string path = (fs::path(data_dir.path) / name).string();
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

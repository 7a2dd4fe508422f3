// bench_record: what --record costs. A benchmark, not a test: it prints
// figures and says which of its targets they meet.
//
//   bench_record [--data DIR] [--keep DIR]
//
// Plays the built-in demo session headless, once without a recording and
// once to each kind of file (GIF, WebM, MP4), then the reveal and the
// finale alone to a GIF as the README shows them, and prints each run's
// wall time and the file's size. The targets: the whole demo to a GIF in
// 3 s at most, to a WebM in 10 s; the README's part under 3 MB. --keep
// leaves the files there.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#ifndef MK3_DATA_DIR
#define MK3_DATA_DIR "data"
#endif
#ifndef MK3_BINARY
#define MK3_BINARY "mk3"
#endif

namespace {

namespace fs = std::filesystem;

struct Target {
    double wall_s = 0;      // 0: none
    uintmax_t size_mb = 0;  // 0: none
};

// One headless run of the demo with these extra options, the program
// started as a user starts it (the program's own state is made for one run
// a process); false when it did not end normally.
bool Run(const std::string& data_dir, const std::vector<std::string>& extra, double& wall_s) {
    std::vector<std::string> args = {MK3_BINARY, "--headless", "--demo", "--data", data_dir};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    int status = -1;
    if (posix_spawn(&pid, MK3_BINARY, &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
    wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data_dir = MK3_DATA_DIR, keep;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--data") == 0) data_dir = argv[i + 1];
        if (std::strcmp(argv[i], "--keep") == 0) keep = argv[i + 1];
    }
    std::error_code ec;
    const fs::path work = fs::temp_directory_path() / ("mk3-bench-record-" + std::to_string(::getpid()));
    const fs::path data = work / "data", out = keep.empty() ? work : fs::path(keep);
    fs::create_directories(work, ec);
    fs::create_directories(out, ec);
    fs::copy(data_dir, data, fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "bench_record: cannot copy %s: %s\n", data_dir.c_str(), ec.message().c_str());
        return 1;
    }
    fs::remove(data / "FACE.DAT", ec);

    struct Row {
        const char* what;
        std::string file;  // "" for no recording
        std::vector<std::string> cut;
        Target target;
    };
    const Row rows[] = {
        {"the demo, no recording", "", {}, {}},
        {"the demo to GIF", "demo.gif", {}, {3, 0}},
        {"the demo to WebM", "demo.webm", {}, {10, 0}},
        {"the demo to MP4", "demo.mp4", {}, {}},
        {"reveal and finale to GIF", "reveal.gif", {"--record-from", "34000", "--record-to", "68000"}, {0, 3}},
    };
    std::printf("%-28s %10s %12s  %s\n", "run", "wall (s)", "size (bytes)", "target");
    bool all_met = true;
    for (const Row& row : rows) {
        std::vector<std::string> extra = row.cut;
        const std::string file = (out / row.file).string();
        if (!row.file.empty()) extra.insert(extra.end(), {"--record", file});
        double wall_s = 0;
        if (!Run(data.string(), extra, wall_s)) {
            std::fprintf(stderr, "bench_record: %s: the run failed\n", row.what);
            return 1;
        }
        const uintmax_t size = row.file.empty() ? 0 : fs::file_size(file, ec);
        std::string target;
        if (row.target.wall_s > 0) {
            const bool met = wall_s <= row.target.wall_s;
            all_met = all_met && met;
            target =
                "at most " + std::to_string(static_cast<int>(row.target.wall_s)) + " s: " + (met ? "met" : "MISSED");
        }
        if (row.target.size_mb > 0) {
            const bool met = size < row.target.size_mb * 1000 * 1000;
            all_met = all_met && met;
            target = "under " + std::to_string(row.target.size_mb) + " MB: " + (met ? "met" : "MISSED");
        }
        std::printf("%-28s %10.2f %12ju  %s\n", row.what, wall_s, size, target.c_str());
        fs::remove(data / "FACE.DAT", ec);
    }
    fs::remove_all(work, ec);
    return all_met ? 0 : 1;
}

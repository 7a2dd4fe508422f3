/*
 * Turns the pointer reads of a live run into a timed script with the help of a process forked
 * beforehand. Reads pile up as runs of equal states, cross one pipe as bytes when the play is
 * over, are played back by count in the twin, and return through a second pipe as script text.
 * Neither stream carries a length: closing the write end marks its end, so both sides must drop
 * the pipe ends they do not use. The order is Start, Watch, the play, then Finish once. The
 * remaining functions replay reads for a display and name, date and prune kept sessions.
 */
#include "host/front/session_keeper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/ending/exit_status.h"
#include "host/ending/output_file.h"
#include "host/front/backend_stack.h"
#include "host/locale/translate.h"
#include "platform/file_names.h"
#include "platform/program_end.h"
#include "platform/reset.h"
#include "platform/run_events.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// A run's bytes in ReadsToBytes: three 16-bit words and a 64-bit count.
constexpr size_t kReadRunBytes = 3 * 2 + 8;

// How long the end of a run waits for the twin's script: the twin plays
// the whole session headless, which takes a second or two.
constexpr auto kTwinPatience = std::chrono::seconds(60);

// Passes each state through unchanged, so logging cannot alter the play. The vector belongs to the
// caller and must outlive this object.
class ReadLog final : public platform::ForwardingBackend {
public:
    ReadLog(std::unique_ptr<platform::Backend> inner, std::vector<ReadRun>* runs)
        : ForwardingBackend(std::move(inner)), runs_(runs) {}

    platform::PointerState ReadPointer() override {
        const platform::PointerState state = inner_->ReadPointer();
        NoteRead(*runs_, state);
        return state;
    }

private:
    std::vector<ReadRun>* runs_;
};

// Hands each read the state the live read got, and notes on the headless
// clock where each new state was first read.
class ReadsReplay final : public platform::ForwardingBackend {
public:
    ReadsReplay(std::unique_ptr<platform::Backend> inner, const std::vector<ReadRun>& runs,
                std::vector<ScriptedPointer>& moments)
        : ForwardingBackend(std::move(inner)), runs_(runs), moments_(moments) {}

    platform::PointerState ReadPointer() override {
        inner_->ReadPointer();  // charged to the clock, as in a replay
        // A run is left on the read after its last one: with counts 2 and 3, the third read finds
        // used_ at 2 and moves on. As a loop it also steps over a run whose count is 0.
        while (run_ < runs_.size() && used_ == runs_[run_].count) {
            ++run_;
            used_ = 0;
        }
        // The live run ended here (or, cut short, went no further).
        if (run_ == runs_.size()) platform::EndRun(kNormalEnd);
        const ReadRun& r = runs_[run_];
        // Noted on a run's first read only, after the inner read above has been charged to the
        // clock. Counts 2 and 1 give moments at reads 1 and 3, and read 4 ends the play.
        if (used_ == 0) moments_.push_back({inner_->NowMicros(), r.x, r.y, r.buttons});
        ++used_;
        return platform::PointerState{r.x, r.y, r.buttons};
    }

private:
    const std::vector<ReadRun>& runs_;
    std::vector<ScriptedPointer>& moments_;
    size_t run_ = 0;
    uint64_t used_ = 0;
};

class ReadsPlayback final : public platform::ForwardingBackend {
public:
    ReadsPlayback(std::unique_ptr<platform::Backend> inner, std::vector<ReadRun> runs, DisplayBackend* display)
        : ForwardingBackend(std::move(inner)), runs_(std::move(runs)), display_(display) {
        // Until the first read the display is given a default state, so that it is in scripted
        // mode from the start; with no runs the real pointer stays in charge.
        if (display_ && !runs_.empty()) display_->ShowScriptedPointer(platform::PointerState{});
    }

    platform::PointerState ReadPointer() override {
        // Read even while its value is dropped, so the wrapped backend still does its work for
        // each read, and the live state is at hand once the runs are used up.
        const platform::PointerState real = inner_->ReadPointer();
        while (run_ < runs_.size() && used_ == runs_[run_].count) {
            ++run_;
            used_ = 0;
            // Reached once at most: with run_ at the end the loop is not entered again, so the
            // display is handed back a single time.
            if (display_ && run_ == runs_.size()) display_->ShowScriptedPointer(std::nullopt);
        }
        if (run_ == runs_.size()) return real;
        const platform::PointerState state{runs_[run_].x, runs_[run_].y, runs_[run_].buttons};
        if (display_ && used_ == 0) display_->ShowScriptedPointer(state);
        ++used_;
        return state;
    }

private:
    std::vector<ReadRun> runs_;
    DisplayBackend* display_;
    size_t run_ = 0;
    uint64_t used_ = 0;
};

// A pipe may take only part of the bytes, so the rest is offered again until all are gone. A write
// of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Returns at end of file, which comes only when every copy of the write end is closed. A read
// error ends it the same way, with the bytes got so far.
std::string ReadAll(int fd) {
    std::string out;
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return out;
        out.append(chunk, static_cast<size_t>(n));
    }
}

// The twin: waits for the reads (blocked on the pipe, so it costs nothing
// while the user plays), times them and answers with the script.
[[noreturn]] void RunTwin(int from_parent, int to_parent, void (*program)(), const std::string& read_dir) {
    // The user's Ctrl+C is for the run, which then hands its reads over; a
    // parent that goes away closes the pipe, which ends the twin too.
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_IGN);
    // What the program would say on its way (a fatal error) is the run's to
    // say, not the twin's.
    if (const int null = open("/dev/null", O_RDWR); null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        close(null);
    }
    const std::string bytes = ReadAll(from_parent);
    close(from_parent);
    const std::vector<ReadRun> runs = ReadsFromBytes(bytes);
    // No script is sent for a run without reads; Finish looks for that case before it judges the
    // exit status. _exit leaves the exit handlers and stdio buffers inherited from the parent
    // alone.
    if (runs.empty()) _exit(0);

    // The twin's FACE.DAT goes into a folder of its own, never over the one
    // the run wrote.
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp writes the folder's real name over the six X's, so it needs this string's own
    // writable buffer.
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/mk3-session-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) _exit(1);
    const std::string text = SessionScriptText(TimeReads(runs, program, read_dir, folder));
    std::error_code ec;
    fs::remove_all(folder, ec);
    // The exit status tells Finish whether the whole text went out; without it a script cut short
    // would look like a complete one.
    _exit(WriteAll(to_parent, text.data(), text.size()) ? 0 : 1);
}

}  // namespace

// Only the latest run can grow: states A, A, B, A become A twice, B once, A once. Merging the two
// stretches of A would lose the order that playback by count depends on.
void NoteRead(std::vector<ReadRun>& runs, const platform::PointerState& s) {
    if (!runs.empty() && runs.back().x == s.x && runs.back().y == s.y && runs.back().buttons == s.buttons) {
        ++runs.back().count;
        return;
    }
    runs.push_back(ReadRun{s.x, s.y, s.buttons, 1});
}

std::unique_ptr<platform::Backend> CreateReadLog(std::unique_ptr<platform::Backend> inner, std::vector<ReadRun>* runs) {
    return std::make_unique<ReadLog>(std::move(inner), runs);
}

namespace {

// Plays program through once on the stack of a plain headless replay (its
// clock is the one a script is played on), with extras' decorator on top.
void PlayHeadless(RunOptions options, const StackExtras& extras, void (*program)(), const std::string& read_dir,
                  const std::string& write_dir) {
    platform::ResetPlatform();
    platform::SetDataFolders(read_dir, write_dir);
    // options is a copy, so forcing these two leaves the caller's as they were.
    options.headless = true;
    options.speed = Speed::kUnpaced;
    InstallBackendStack(BuildBackend(options, nullptr, extras));
    try {
        // The play may end by returning or by throwing RunEnd; both lead to the reset below and
        // back to the caller.
        program();
    } catch (const platform::RunEnd&) {}
    platform::ResetPlatform();
}

}  // namespace

std::vector<ScriptedPointer> TimeReads(const std::vector<ReadRun>& runs, void (*program)(), const std::string& read_dir,
                                       const std::string& write_dir) {
    std::vector<ScriptedPointer> moments;
    StackExtras extras;
    // The deadline is put out of reach, so that it is the reads running out that ends the play,
    // not the clock.
    extras.headless_deadline_us = UINT64_MAX;
    // The wrapper takes over the finished backend and stands in its place. The captured references
    // hold because the play is over before this function returns.
    extras.decorators.push_back([&](BackendStack& stack) {
        stack.backend = std::make_unique<ReadsReplay>(std::move(stack.backend), runs, moments);
    });
    PlayHeadless(RunOptions{}, extras, program, read_dir, write_dir);
    return moments;
}

std::vector<ReadRun> ReadsOfScript(const std::vector<ScriptedPointer>& script, void (*program)(),
                                   const std::string& read_dir, const std::string& write_dir) {
    std::vector<ReadRun> runs;
    RunOptions options;
    options.script = script;
    StackExtras extras;
    // The log sits on top of the scripted backend, so it records what the program was actually
    // given rather than what the script's lines say.
    extras.decorators.push_back(
        [&](BackendStack& stack) { stack.backend = CreateReadLog(std::move(stack.backend), &runs); });
    PlayHeadless(options, extras, program, read_dir, write_dir);
    return runs;
}

std::unique_ptr<platform::Backend> CreateReadsPlayback(std::unique_ptr<platform::Backend> inner,
                                                       std::vector<ReadRun> runs, DisplayBackend* display) {
    return std::make_unique<ReadsPlayback>(std::move(inner), std::move(runs), display);
}

std::string SessionScriptText(const std::vector<ScriptedPointer>& moments) {
    std::string text =
        "# mk3 session: the pointer as the program read it, on the headless clock\n"
        "# replay: mk3 --headless --mouse THIS-FILE\n"
        "# DELAY_MS X Y BUTTONS\n";
    uint64_t last_ms = 0;
    for (size_t i = 0; i < moments.size(); ++i) {
        const ScriptedPointer& m = moments[i];
        // The first state holds from the start: no read came before it.
        const uint64_t ms = i == 0 ? 0 : m.at_us / 1000;
        // Delays are differences of rounded moments, not rounded differences, so rounding does not
        // add up. Moments of 5400, 12900 and 20100 us become 0, 12 and 20 ms, written as delays 0,
        // 12 and 8; rounding the last gap of 7200 us by itself would give 7 and land at 19.
        text += std::to_string(ms - last_ms) + " " + std::to_string(m.x) + " " + std::to_string(m.y) + " " +
                std::to_string(m.buttons) + "\n";
        last_ms = ms;
    }
    return text;
}

namespace {

// Shared by HistoryStem, which makes the names, and PruneHistory, which deletes only files that
// begin with it; the two must agree.
constexpr const char kStemStart[] = "mk3-session-";

// strftime returns 0 when the result does not fit, leaving the buffer's contents unspecified,
// hence the empty string.
std::string LocalTime(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    return std::strftime(text, sizeof text, format, &local) == 0 ? std::string() : std::string(text);
}

}  // namespace

std::string HistoryStem(const std::string& folder, std::time_t when) {
    const std::string base = kStemStart + LocalTime(when, "%Y%m%d-%H%M%S");
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string stem = n == 1 ? base : base + "-" + std::to_string(n);
        // Both names must be free, or a new session could be paired with an older one's picture.
        // exists gives false on an error, so a folder that cannot be looked into ends the search
        // too. The name is not reserved.
        if (!fs::exists(fs::path(folder) / (stem + ".txt"), ec) && !fs::exists(fs::path(folder) / (stem + ".png"), ec))
            return stem;
    }
}

std::string DatedSessionText(const std::string& script, std::time_t when) {
    const std::string line = "# played " + LocalTime(when, "%Y-%m-%d %H:%M:%S") + "\n";
    const size_t first = script.find('\n');
    // Text that does not open with a comment line gets the date in front instead.
    if (script.rfind("#", 0) != 0 || first == std::string::npos) return line + script;
    return script.substr(0, first + 1) + line + script.substr(first + 1);
}

void PruneHistory(const std::string& folder, size_t keep) {
    std::error_code ec;
    std::vector<std::string> stems;
    // With ec given, a folder that cannot be opened yields no entries, and nothing is removed.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const fs::path name = entry.path().filename();
        const std::string ext = name.extension().string();
        if (name.string().rfind(kStemStart, 0) != 0 || (ext != ".txt" && ext != ".png")) continue;
        stems.push_back(name.stem().string());
    }
    // unique drops only neighbours, so the sort must come first. A session's .txt and .png share a
    // stem and then count as one.
    std::sort(stems.begin(), stems.end());
    stems.erase(std::unique(stems.begin(), stems.end()), stems.end());
    // "-2" sorts after its second's first session, as it came after it.
    if (stems.size() <= keep) return;
    // With 103 stems and keep at 100, indexes 0 to 2 go. A session without a picture is no
    // trouble: removing a missing file is not an error.
    for (size_t i = 0; i + keep < stems.size(); ++i)
        for (const char* ext : {".txt", ".png"}) fs::remove(fs::path(folder) / (stems[i] + ext), ec);
}

bool WriteSessionFile(const std::string& path, const std::string& text, std::string& error) {
    return WriteOutputFile(path, text, error);
}

uint64_t SessionKeeper::ReadCount() const {
    uint64_t total = 0;
    for (const ReadRun& r : runs_) total += r.count;
    return total;
}

std::unique_ptr<SessionKeeper> SessionKeeper::Start(void (*program)(), const std::string& read_dir) {
#ifdef __EMSCRIPTEN__
    // The browser has no processes to fork: the page keeps the reads
    // (Reads()) and times them in a fresh copy of itself.
    (void)program;
    (void)read_dir;
    // The constructor is private, so make_unique cannot call it. twin_ stays -1, which is what
    // HasTwin reports.
    return std::unique_ptr<SessionKeeper>(new SessionKeeper);
#else
    int down[2], up[2];
    // Close-on-exec keeps the pipe ends out of any program started later, where a leftover write
    // end would hold back the end of file. The fork below still inherits them.
    if (pipe2(down, O_CLOEXEC) != 0) {
        std::fprintf(stderr, _("mk3: the session will not be kept: %s\n"), std::strerror(errno));
        return nullptr;
    }
    if (pipe2(up, O_CLOEXEC) != 0) {
        std::fprintf(stderr, _("mk3: the session will not be kept: %s\n"), std::strerror(errno));
        close(down[0]);
        close(down[1]);
        return nullptr;
    }
    // Text still buffered would be copied into the child and could come out twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        // The twin must close its own copy of the write end, or its wait for the end of the reads
        // would never finish.
        close(down[1]);
        close(up[0]);
        RunTwin(down[0], up[1], program, read_dir);
    }
    close(down[0]);
    close(up[1]);
    if (pid < 0) {
        std::fprintf(stderr, _("mk3: the session will not be kept: %s\n"), std::strerror(errno));
        close(down[1]);
        close(up[0]);
        return nullptr;
    }
    std::unique_ptr<SessionKeeper> keeper(new SessionKeeper);
    keeper->twin_ = pid;
    keeper->to_twin_ = down[1];
    keeper->from_twin_ = up[0];
    return keeper;
#endif
}

// After Finish all three are -1 and nothing happens here. Otherwise the twin is killed outright,
// since it ignores SIGTERM, and waited for so that no zombie stays.
SessionKeeper::~SessionKeeper() {
    if (to_twin_ >= 0) close(to_twin_);
    if (from_twin_ >= 0) close(from_twin_);
    if (twin_ > 0) {
        kill(twin_, SIGKILL);
        waitpid(twin_, nullptr, 0);
    }
}

bool SessionKeeper::HasTwin() const { return twin_ > 0; }

std::string SessionKeeper::ReadsBytes() const { return ReadsToBytes(runs_); }

std::string ReadsToBytes(const std::vector<ReadRun>& runs) {
    std::string bytes;
    bytes.reserve(runs.size() * kReadRunBytes);
    const auto put = [&bytes](uint64_t value, int size) {
        for (int i = 0; i < size; ++i) bytes.push_back(static_cast<char>(value >> (8 * i) & 0xFF));
    };
    for (const ReadRun& r : runs) {
        // The cast to unsigned keeps a negative word's bits: -1 goes out as FF FF and comes back
        // as -1, and 300 goes out as 2C 01.
        put(static_cast<uint16_t>(r.x), 2);
        put(static_cast<uint16_t>(r.y), 2);
        put(static_cast<uint16_t>(r.buttons), 2);
        put(r.count, 8);
    }
    return bytes;
}

std::vector<ReadRun> ReadsFromBytes(const std::string& bytes) {
    // A run cut short at the end (a write that stopped) is left out.
    std::vector<ReadRun> runs(bytes.size() / kReadRunBytes);
    size_t at = 0;
    const auto take = [&bytes, &at](int size) {
        uint64_t value = 0;
        // Without the cast to uint8_t, a byte of 80 or above could be sign-extended where char is
        // signed and spoil the higher bits.
        for (int i = 0; i < size; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[at++])} << (8 * i);
        return value;
    };
    for (ReadRun& r : runs) {
        r.x = static_cast<int16_t>(take(2));
        r.y = static_cast<int16_t>(take(2));
        r.buttons = static_cast<int16_t>(take(2));
        r.count = take(8);
    }
    return runs;
}

std::unique_ptr<platform::Backend> SessionKeeper::Watch(std::unique_ptr<platform::Backend> inner) {
    return CreateReadLog(std::move(inner), &runs_);
}

bool SessionKeeper::Finish(std::string& script, std::string& error) {
    script.clear();
    if (twin_ < 0) {
        error = _("no twin to time the session");
        return false;
    }
    // A broken pipe (a twin that died) is an error here, not the end.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before);
    const std::string reads = ReadsToBytes(runs_);
    // This cannot deadlock against the script coming back, as the twin reads to the end before it
    // writes. A failure is only remembered, so that the twin is still waited for below.
    const bool sent = WriteAll(to_twin_, reads.data(), reads.size());
    sigaction(SIGPIPE, &before, nullptr);
    // This close is what tells the twin that the reads are complete; it must come before the wait.
    close(to_twin_);
    to_twin_ = -1;

    const auto deadline = std::chrono::steady_clock::now() + kTwinPatience;
    bool timed_out = false;
    char chunk[65536];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timed_out = true;
            break;
        }
        pollfd p{from_twin_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        // A poll that ran out goes back to the top, where the time left is tested and the timeout
        // noted.
        if (ready <= 0) continue;
        const ssize_t n = read(from_twin_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        script.append(chunk, static_cast<size_t>(n));
    }
    // Closed before waitpid: a twin still writing then gets an error and exits, rather than
    // blocking on a full pipe while this side waits for it.
    close(from_twin_);
    from_twin_ = -1;
    if (timed_out) kill(twin_, SIGKILL);
    int status = 0;
    while (waitpid(twin_, &status, 0) < 0 && errno == EINTR) {}
    twin_ = -1;
    if (runs_.empty()) {
        error = _("the program never read the pointer");
        return false;
    }
    if (!sent || timed_out || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || script.empty()) {
        // Part of a script may have arrived before the failure; the caller gets the whole text or
        // none.
        script.clear();
        error = timed_out ? _("timing the session took too long") : _("timing the session failed");
        return false;
    }
    return true;
}

}  // namespace host

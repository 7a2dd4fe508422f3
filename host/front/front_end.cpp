#include "host/front/front_end.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "host/backends/share_link.h"
#include "host/capture/capture.h"
#include "host/display/captions.h"
#include "host/display/window_signs.h"
#include "host/ending/end_signals.h"
#include "host/ending/output_failures.h"
#include "host/ending/output_file.h"
#include "host/front/run_files.h"
#include "host/front/session_keeper.h"
#include "host/front/settings_file.h"
#include "host/front/user_folders.h"
#include "host/locale/translate.h"
#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"
#include "platform/reset.h"
#include "platform/run_events.h"
#include "platform/screen_state.h"

namespace host {

namespace {

// Standard error shown in a box too when nobody may see it: a program
// started from a menu has its standard error in a log at best.
// MK3_NO_MESSAGE_BOX keeps the box away where scripts run the window
// program unattended (the tests do).
void ShowUnseen(const RunHooks& hooks, const RunOptions& options, const std::string& message) {
    if (hooks.show_error == nullptr || options.headless || isatty(STDERR_FILENO) != 0) return;
    if (const char* off = std::getenv("MK3_NO_MESSAGE_BOX"); off != nullptr && *off != '\0') return;
    hooks.show_error(message);
}

int RefuseShown(const Refusal& refusal, const RunHooks& hooks, const RunOptions& options) {
    const int status = Refuse(refusal);
    std::string message;
    for (const std::string& line : refusal.lines) message += (message.empty() ? "" : "\n") + line;
    ShowUnseen(hooks, options, message);
    return status;
}

int UsageError(const std::string& message, const RunHooks& hooks, const RunOptions& options) {
    return RefuseShown(Refusal{kUsage, {message}}, hooks, options);
}

// The window's kept settings: read into a run where its command line gave
// none. Only F11's choice is written back, over the file's other lines as
// they were; an option on the command line is for its run alone. The
// window tells of F11 on its display thread, and the file is written on
// the program's thread: at its next poll point, and at the run's end.
class SettingsKeeper {
public:
    explicit SettingsKeeper(RunOptions& run) : path_(DefaultSettingsPath()), file_(ReadSettingsFile(path_)) {
        MergeSettings(file_, run);
    }

    // For the display: called on its thread.
    std::function<void(bool)> Teller() {
        return [this](bool fullscreen) { told_.store(fullscreen ? 1 : 0); };
    }

    // On the program's thread: writes what the display told, if anything.
    void WriteIfTold() {
        const int told = told_.exchange(kNothingNew);
        if (told == kNothingNew) return;
        file_.fullscreen = told == 1;
        std::string error;
        if (!WriteSettingsFile(path_, file_, error))
            std::fprintf(stderr, _("mk3: the settings are not kept: %s\n"), error.c_str());
    }

    // The decorator that writes them at the program's poll points.
    Decorator Writer() {
        return
            [this](BackendStack& stack) { stack.backend = std::make_unique<Writing>(std::move(stack.backend), this); };
    }

private:
    static constexpr int kNothingNew = -1;

    class Writing final : public platform::ForwardingBackend {
    public:
        Writing(std::unique_ptr<platform::Backend> inner, SettingsKeeper* kept)
            : ForwardingBackend(std::move(inner)), kept_(kept) {}
        void Poll() override {
            inner_->Poll();
            kept_->WriteIfTold();
        }

    private:
        SettingsKeeper* kept_;
    };

    const std::string path_;
    KeptSettings file_;
    std::atomic<int> told_{kNothingNew};
};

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
    const std::string screen = TextScreenForTerminal(platform::Screen(), isatty(STDOUT_FILENO) != 0);
    const bool written = std::fwrite(screen.data(), 1, screen.size(), stdout) == screen.size();
    if (std::fflush(stdout) == 0 && written) return;
    if (errno != EPIPE) ReportOutputFailure(OutputKind::kTextScreen, _("standard output"), std::strerror(errno));
    std::clearerr(stdout);
}

// Whether a run's session is the user's own to keep: played live in the
// window (no script, link or demo) and gone past board 1, whose end
// writes FACE.DAT, however it ended after that. A run ended before that
// keeps nothing and leaves the kept ones as they were.
bool FinishedLiveSession(const RunOptions& run) {
    if (run.headless || run.PlaysScript()) return false;
    static const char* const kBeforeBoard1Done[] = {
        "",           "StartupCheck", "LoadFonts",        "BlackoutDac", "LogoScene", "LoadIndicatorImages",
        "TitleScene", "Board0Scene",  "IndicatorTimerOn", "Board1Scene"};
    const std::string& scene = platform::CurrentSceneName();
    for (const char* name : kBeforeBoard1Done)
        if (scene == name) return false;
    return true;
}

// Where a finished session goes in the history, settled at the run's end.
struct HistoryEntry {
    std::string folder;  // "" when the session is not kept there
    std::string stem;
    std::time_t when = 0;
};

void Committed(const RunHooks& hooks, const std::string& path) {
    if (hooks.on_output_committed) hooks.on_output_committed(path);
}

// The session as a pointer script: where --save-session asked, and for a
// session the user finished in the window as last-session.txt beside
// FACE.DAT (the one before replaced) and in the history.
// Returns the path of the session kept for the user, "" for none.
std::string KeepSession(SessionKeeper& keeper, const RunOptions& run, const RunHooks& hooks,
                        const HistoryEntry& history) {
    std::vector<std::string> paths;
    if (!run.save_session_path.empty()) paths.push_back(run.save_session_path);
    if (!history.folder.empty()) paths.push_back((std::filesystem::path(run.write_dir) / kLastSessionName).string());
    std::string script, error;
    if (!keeper.HasTwin()) {
        // The page times the reads itself, in a copy of itself.
        const std::string path = (std::filesystem::path(run.write_dir) / kLastReadsName).string();
        if (!run.headless && keeper.ReadCount() > 0 && WriteSessionFile(path, keeper.ReadsBytes(), error))
            Committed(hooks, path);
        return "";
    }
    // Nothing to keep: the twin is not asked to time it.
    if (paths.empty()) return "";
    if (!keeper.Finish(script, error)) {
        // A run refused at its start-up check read no pointer: there is no
        // session to keep, and nothing to say.
        if (keeper.ReadCount() > 0)
            for (const std::string& path : paths) ReportOutputFailure(OutputKind::kSession, path, error);
        return "";
    }
    std::string kept;
    for (const std::string& path : paths) {
        if (!WriteSessionFile(path, script, error)) {
            ReportOutputFailure(OutputKind::kSession, path, error);
            continue;
        }
        Committed(hooks, path);
        if (path != run.save_session_path) kept = path;
    }
    if (history.folder.empty()) return kept;
    const std::string dated = (std::filesystem::path(history.folder) / (history.stem + ".txt")).string();
    if (!MakeFolder(history.folder, error) || !WriteSessionFile(dated, DatedSessionText(script, history.when), error)) {
        ReportOutputFailure(OutputKind::kSession, dated, error);
    } else {
        Committed(hooks, dated);
        PruneHistory(history.folder, kHistoryLength);
    }
    if (!kept.empty()) std::fprintf(stderr, _("mk3: session kept as %s (and in %s)\n"), kept.c_str(), dated.c_str());
    return kept;
}

// --share-link FILE: the link of a script, on standard output.
int PrintShareLink(const RunOptions& options, const RunHooks& hooks) {
    std::string text, error;
    std::vector<ScriptedPointer> script;
    if (!ReadScriptFile(options.share_link_path, text, error))
        return UsageError(
            Format(_("cannot read mouse script '%s': %s"), options.share_link_path.c_str(), error.c_str()), hooks,
            options);
    if (!ParseMouseScript(text, script, error))
        return UsageError(Format(_("mouse script '%s' %s"), options.share_link_path.c_str(), error.c_str()), hooks,
                          options);
    const std::string link = ShareLinkOf(text);
    if (link.empty())
        return RefuseShown(Refusal{kFailedStart, {_("this build cannot make session links")}}, hooks, options);
    std::printf("%s\n", link.c_str());
    // Without a page of its own the fragment is only half a link: say where
    // it opens.
    if (*ShareLinkPage() == '\0')
        std::fprintf(stderr, "%s\n",
                     _("mk3: this build knows no published page: the link opens in mk3's page (after its "
                       "address) or with mk3 --mouse"));
    return std::fflush(stdout) == 0 ? kNormalEnd : kFailedStart;
}

}  // namespace

int RunProgram(const RunOptions& options, void (*program)(), DisplayFactory make_display, const RunHooks& hooks,
               std::optional<std::string>* another) {
    if (another) another->reset();
    // First of all: reading the run's files and settings may take a while,
    // and a signal meanwhile must end the run as it would end the play.
    const EndSignalHandling end_signals;
    RunOptions run = options;
    const Refusal refusal = PrepareRunFiles(run);
    // A signal while the files were checked (a FIFO named may hold that up
    // for good) ends the run before its play, with the signal's status: a
    // check it broke off is no refusal.
    if (PendingEndSignal() != 0) return SignalExitStatus(TakeEndSignal());
    if (refusal.Refused()) {
        const int status = RefuseShown(refusal, hooks, run);
        return PendingEndSignal() != 0 ? SignalExitStatus(TakeEndSignal()) : status;
    }
    StackExtras extras;
    std::unique_ptr<SettingsKeeper> settings;
    if (hooks.keep_settings && !run.headless) {
        settings = std::make_unique<SettingsKeeper>(run);
        extras.fullscreen_changed = settings->Teller();
        extras.decorators.push_back(settings->Writer());
    }
    const IgnoreBrokenPipes broken_pipes;
    ResetOutputFailures();

    // Forked now, before the display starts a thread.
    std::unique_ptr<SessionKeeper> keeper;
    if (!run.headless || !run.save_session_path.empty()) keeper = SessionKeeper::Start(program, run.read_dir);

    platform::ResetPlatform();
    platform::SetDataFolders(run.read_dir, run.write_dir);
    // The captions follow the run's events on their way to the capture; a
    // recording burns them in only when asked.
    const auto captions = std::make_shared<CaptionBoard>();
    extras.captions = captions;
    extras.captions_shown = run.captions || CaptionsOnByDefault([](const char* name) { return std::getenv(name); });
    RunCapture capture(CaptureSettings{
        run.trace_path, run.snap_dir, run.snap_at_us, hooks.on_output_committed,
        RecordRequest{run.record_path, run.record_from_us, run.record_to_us, run.captions ? captions : nullptr}});
    // Found writable a moment ago; failing now, it was changed since.
    if (std::string error; !capture.Open(error)) return UsageError(error, hooks, run);
    if (keeper)
        extras.decorators.push_back([&keeper](BackendStack& s) { s.backend = keeper->Watch(std::move(s.backend)); });
    // A user's session leaves its face as a picture too; a headless run
    // has its snapshots and recordings for that.
    FaceShot face;
    if (!run.headless)
        extras.decorators.push_back(
            [&face](BackendStack& s) { s.backend = CreateFaceCatcher(std::move(s.backend), &face); });
    extras.decorators.insert(extras.decorators.end(), hooks.decorators.begin(), hooks.decorators.end());
    // On top, so that the recording's arrow is where the program's reads
    // found the pointer, whatever the layers below made of it.
    extras.decorators.push_back(
        [&capture](BackendStack& s) { s.backend = capture.WithPointerWatch(std::move(s.backend)); });
    BackendStack stack = BuildBackend(run, make_display, extras);
    DisplayBackend* const display = stack.display;
    InstallBackendStack(std::move(stack));
    CaptionEvents caption_events(&capture, *captions);
    platform::SetRunEvents(&caption_events);

    int status = kNormalEnd;
    std::string failure;
    try {
        program();
    } catch (const platform::RunEnd& end) {
        status = end.status;
        if (status == kFailedStart) failure = end.message;
    }

    // The closing steps, once and in this order, however the run ended.
    platform::AbandonOutput();
    HistoryEntry history;
    std::string face_path;
    // The page keeps its own history, of the scripts its twin gives it.
    if (keeper && keeper->HasTwin() && FinishedLiveSession(run)) {
        history.when = std::time(nullptr);
        history.folder = (std::filesystem::path(run.write_dir) / kHistoryFolderName).string();
        history.stem = HistoryStem(history.folder, history.when);
    }
    // A session ended early (Ctrl+Q ends with status 0 too) has no
    // finished face: a finished one went on to the closing scene.
    if (face.taken && status == kNormalEnd && platform::CurrentSceneName() == "EndingScene") {
        std::string why;
        const std::string path = WriteFacePicture(face, run.write_dir, std::time(nullptr), why);
        face_path = path;
        if (path.empty()) {
            ReportOutputFailure(OutputKind::kScreenshot, run.write_dir + "/faces", why);
        } else {
            Committed(hooks, path);
            std::fprintf(stderr, _("mk3: face picture saved as %s\n"), path.c_str());
        }
        // The history's copy, beside the session's script.
        if (!history.folder.empty()) {
            const std::string copy = (std::filesystem::path(history.folder) / (history.stem + ".png")).string();
            const std::vector<uint8_t> png = EncodeFacePng(face);
            if (!MakeFolder(history.folder, why) || !WriteOutputFile(copy, std::string(png.begin(), png.end()), why)) {
                ReportOutputFailure(OutputKind::kScreenshot, copy, why);
            } else {
                Committed(hooks, copy);
            }
        }
    }
    capture.Finish(status, platform::CurrentBackend().NowMicros(), platform::Screen());
    platform::SetRunEvents(nullptr);
    // At the normal end the window stays on its closing text screen: the
    // session is kept meanwhile, then the window says what was saved and
    // offers another session.
    // MK3_NO_END_OFFER leaves it out where scripts play the window
    // unattended, as the program's end did before.
    const char* no_offer = std::getenv("MK3_NO_END_OFFER");
    const bool offer = display != nullptr && status == kNormalEnd && platform::CurrentSceneName() == "EndingScene" &&
                       (no_offer == nullptr || *no_offer == '\0');
    bool session_kept = false;
    if (offer) {
        std::string kept;
        if (keeper) kept = KeepSession(*keeper, run, hooks, history);
        session_kept = true;
        std::string names;
        for (const std::string& path : {face_path, kept})
            if (!path.empty()) names += (names.empty() ? "" : ", ") + std::filesystem::path(path).filename().string();
        if (display->OfferAnotherSession(names.empty() ? "" : SavedNotice(names)) && another) *another = "";
    }
    // A session dropped or pasted ended the run, or the offer: it plays next.
    if (display != nullptr && another)
        if (std::string open = display->SessionToOpen(); !open.empty()) *another = open;
    platform::CurrentBackend().Shutdown();
    if (settings) settings->WriteIfTold();
    platform::SetPeriodCostSink(nullptr);
    if (hooks.print_text_screen) PrintTextScreen();
    if (keeper && !session_kept) KeepSession(*keeper, run, hooks, history);
    std::fflush(stdout);
    std::fflush(stderr);
    // After the window has closed: the box is a window of its own.
    if (!failure.empty()) ShowUnseen(hooks, run, failure);
    // The trace's exit line said how the play ended; an output lost on the
    // way makes a normal end a failure all the same.
    return StatusWithOutputs(status);
}

namespace {

// RunMain's run; next_run, when set, is the command line of the fresh run
// the user asked for at the end.
int RunOnce(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks,
            std::optional<std::vector<std::string>>& next_run) {
    // Before anything that takes time: a signal from now on ends the run
    // through its closing steps, with its status.
    const EndSignalHandling end_signals;
    HoldClosedStandardStreams();
    SetUpLanguage(CatalogueFolder(LocaleFolderCandidates(ExecutablePath())));
    RunOptions options;
    std::string error;
    if (!ParseOptions(std::vector<std::string>(argv + 1, argv + argc), options, error))
        return UsageError(error, hooks, options);
    if (options.request == Request::kHelp) {
        std::fputs(HelpText().c_str(), stdout);
        return kNormalEnd;
    }
    if (options.request == Request::kVersion) {
        std::printf("mk3 %s\n", MK3_VERSION);
        return kNormalEnd;
    }
    if (options.request == Request::kShareLink) return PrintShareLink(options, hooks);
    if (!ValidateOptions(options, error)) return UsageError(error, hooks, options);
    std::optional<std::string> another;
    const int status = RunProgram(options, program, make_display, hooks, &another);
    if (another) next_run = ArgumentsForAnotherSession(std::vector<std::string>(argv + 1, argv + argc), *another);
    return status;
}

// Starts the program afresh in this process, with args; returns only when
// it cannot (said on standard error).
void StartAfresh(const char* argv0, const std::vector<std::string>& args) {
    const std::string exe = ExecutablePath();
    std::vector<char*> argv{const_cast<char*>(argv0)};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    execv(exe.empty() ? argv0 : exe.c_str(), argv.data());
    std::fprintf(stderr, _("mk3: cannot start a new session: %s\n"), std::strerror(errno));
}

}  // namespace

int RunMain(int argc, char** argv, void (*program)(), DisplayFactory make_display, const RunHooks& hooks) {
    std::optional<std::vector<std::string>> next_run;
    const int status = RunOnce(argc, argv, program, make_display, hooks, next_run);
    // Once this run's signal handling and streams are as they were at the
    // start: the fresh run inherits them.
    if (next_run) StartAfresh(argv[0], *next_run);
    return status;
}

}  // namespace host

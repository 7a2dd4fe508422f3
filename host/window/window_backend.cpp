// The SDL2 window backend: shows the platform's screen state in a window on
// the real clock, with the pointer, the text screen and exact pauses.
//
// This file is the program's thread: its clock, its poll points, its
// pauses and its rests. The window itself lives on a display thread of its
// own (host/window/sdl_display.cpp, where every SDL call is). The program's
// thread never waits for the display: at its poll points, before a pause
// and while it sits polling the mouse or the clock, it hands over a copy of
// the screen state when that changed, which costs a memory copy, and it
// reads the mouse's changes that the display thread queued.
//
// The window draws at the program's own pace; the period pacing
// (host/backends/period_pacing.h) wraps it for the original speed. The frame, the
// click queue, the idle rests and the machine's queries are the host's
// shared parts (host/display/: frame, click_queue, idle_rest;
// host/ending/end_signals.h).
#include "host/window/window_backend.h"

#include <signal.h>
#include <sys/prctl.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/backends/free_memory.h"
#include "host/display/frame.h"
#include "host/display/idle_rest.h"
#include "host/ending/end_signals.h"
#include "host/ending/exit_status.h"
#include "host/locale/translate.h"
#include "host/window/sdl_display.h"
#include "platform/program_end.h"
#include "platform/screen_state.h"

namespace host {
namespace {

using platform::PointerState;
using platform::Screen;

// A changed picture is handed to the display once it has been out of date
// this long (a display refresh).
constexpr uint64_t kFrameUs = 16000;
// The program's thread looks at the clock about this often while it runs
// between waits. A poll point is on every SetPixel and the periodic event
// asks for the time at every poll point, so both must usually cost a
// counter and a branch: the time handed out is the one of the last look.
constexpr uint64_t kClockLookUs = 100;
// Poll points between two looks at the clock, at most; fewer when the
// operations between poll points are slow.
constexpr uint32_t kMaxPollsPerClockLook = 256;
// A program polling the mouse with nothing new rests this long between
// reads for a while after the pointer last changed, then this long (a
// waiting board then takes about 1% of a core); a change of the mouse ends
// a rest at once. A wait on the clock rests as long as an idle read.
constexpr IdleRest::Lengths kRests{.brisk_for_us = 200000, .brisk_rest_us = 1000, .idle_rest_us = 10000};
// The end waits this long for the display thread to draw the last frame
// and close the window; a display that does not answer is left behind.
constexpr auto kCloseWait = std::chrono::seconds(5);
// A pause sleeps until this long before its deadline and spins the rest,
// because a sleep may overshoot a little (the program's thread asks the
// kernel for no timer slack, which keeps the overshoot to some tens of
// microseconds).
constexpr uint64_t kSpinUs = 250;

// Sleeps until the monotonic clock reads target_us, or a signal comes.
void SleepUntilMonotonic(uint64_t target_us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(target_us / 1000000u);
    ts.tv_nsec = static_cast<long>((target_us % 1000000u) * 1000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        if (PendingEndSignal() != 0) return;
    }
}

class WindowBackend final : public DisplayBackend {
public:
    explicit WindowBackend(const DisplaySettings& settings)
        : mailbox_(MonotonicMicros()), display_(CreateSdlDisplay(mailbox_, settings)), start_us_(mailbox_.start_us) {}
    ~WindowBackend() override { Shutdown(); }

    // Starts the display thread and waits until its window is open (true)
    // or it has said on stderr why there is none (false).
    bool Open();

    // The time of the program thread's last look at the clock: within
    // about kClockLookUs of the real time, exact after every wait.
    uint64_t NowMicros() override { return now_us_; }
    void Delay(uint32_t us) override;
    PointerState ReadPointer() override;
    int ReadClockSeconds() override;
    void Poll() override {
        if (++poll_count_ < polls_per_look_) return;
        SlowPoll();
    }
    void PointerVisible(bool visible) override { pointer_visible_ = visible; }
    std::string Adapter() override { return have_window_ ? "VGA" : ""; }
    bool MouseInstalled() override { return true; }
    int32_t FreeMemory() override { return AvailableMemoryBytes(); }
    void Shutdown() override;
    void ShowScriptedPointer(std::optional<PointerState> where) override;
    bool OfferAnotherSession(const std::string& saved) override;
    std::string SessionToOpen() override {
        std::lock_guard lock(mailbox_.mutex);
        return mailbox_.open_request;
    }

private:
    // Looks at the clock: microseconds since the start.
    uint64_t LookAtClock() {
        now_us_ = MonotonicMicros() - start_us_;
        return now_us_;
    }
    void SlowPoll();
    void ActOnEndRequests();
    bool EndRequested() const {
        return PendingEndSignal() != 0 || mailbox_.close_requested.load(std::memory_order_relaxed) ||
               mailbox_.open_requested.load(std::memory_order_relaxed) ||
               mailbox_.display_lost.load(std::memory_order_relaxed);
    }
    bool Dirty() const {
        return Screen().generation != posted_generation_ || pointer_visible_ != posted_pointer_visible_;
    }
    // Hands the screen state to the display when it has been out of date
    // for a refresh.
    void PostIfDue(uint64_t now_us);
    void Post();

    // Shared with the display thread, which display_ runs.
    DisplayMailbox mailbox_;
    const std::unique_ptr<SdlDisplay> display_;
    std::thread display_thread_;

    const uint64_t start_us_;
    uint64_t now_us_ = 0;
    uint32_t poll_count_ = 0;
    uint32_t polls_per_look_ = kMaxPollsPerClockLook;
    bool have_window_ = false;
    std::string no_window_;  // why no window was opened, when none was
    bool shut_down_ = false;
    bool ending_ = false;
    bool pointer_visible_ = false;
    bool posted_pointer_visible_ = false;
    uint64_t posted_generation_ = ~uint64_t{0};
    // When a look at the clock first found the screen changed since the
    // last post (a look comes at least every kClockLookUs while the
    // program draws).
    bool change_seen_ = false;
    uint64_t change_seen_us_ = 0;
    IdleRest idle_{kRests};
    PointerState reported_;                       // as the program last read it
    std::optional<PointerState> scripted_shown_;  // as last handed to the display
};

bool WindowBackend::Open() {
    // The program's pauses end when they are due, not up to 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // The display thread takes no signals, so that they reach the program's
    // thread and interrupt its sleeps.
    const sigset_t old = BlockEndSignals();
    display_thread_ = std::thread([this] { display_->Run(); });
    RestoreSignalMask(old);

    std::unique_lock lock(mailbox_.mutex);
    mailbox_.changed.wait(lock, [this] { return mailbox_.ready; });
    have_window_ = mailbox_.running;
    no_window_ = mailbox_.no_window;
    lock.unlock();
    LookAtClock();
    if (mailbox_.display_lost.load()) {
        std::fprintf(stderr, "mk3: the display connection was lost\n");
        display_thread_.detach();
        return false;
    }
    if (!have_window_) {
        display_thread_.join();
        return false;
    }
    return true;
}

void WindowBackend::Shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    if (!display_thread_.joinable()) return;
    if (have_window_) {
        // The final picture is the last frame the display thread makes.
        Post();
        {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.quit = true;
            display_->WakeLocked();
        }
        have_window_ = false;
    }
    std::unique_lock lock(mailbox_.mutex);
    const bool finished = mailbox_.changed.wait_for(
        lock, kCloseWait, [this] { return mailbox_.finished || mailbox_.display_lost.load(); });
    lock.unlock();
    // A display thread that met a broken connection has stopped for good,
    // and one that hangs on a display that does not answer may never
    // return: the process ends without them.
    if (finished && mailbox_.finished) {
        display_thread_.join();
    } else {
        display_thread_.detach();
    }
    // A recording the record key began is completed here, whatever ended
    // the run: the display thread may have stopped for good.
    const std::string recorded = mailbox_.recording.Stop(MonotonicMicros() - start_us_);
    if (!recorded.empty()) std::fprintf(stderr, _("mk3: recording saved as %s\n"), recorded.c_str());
}

void WindowBackend::ActOnEndRequests() {
    if (ending_) return;
    // Without a window the run ends at once, before the start-up check
    // finds no adapter, with what to do about it.
    if (!no_window_.empty()) {
        ending_ = true;
        platform::EndRun(kFailedStart, no_window_);
    }
    if (PendingEndSignal() != 0) {
        ending_ = true;
        EndRunOnSignal();
    }
    // A display gone away ends the run as a failed platform operation
    // would: the closing text screen on the terminal, FACE.DAT as it was
    // (or the new one whole).
    if (mailbox_.display_lost.load()) {
        ending_ = true;
        have_window_ = false;
        platform::FailRun("the display connection was lost");
    }
    // The close button ends the run as its closing screen would, and so
    // does a session dropped or pasted, which then plays in a fresh run.
    if (mailbox_.close_requested.load(std::memory_order_relaxed) ||
        mailbox_.open_requested.load(std::memory_order_relaxed)) {
        ending_ = true;
        platform::EndRun(kNormalEnd);
    }
}

void WindowBackend::SlowPoll() {
    poll_count_ = 0;
    const uint64_t last = now_us_;
    const uint64_t now = LookAtClock();
    // Keep the looks about kClockLookUs apart, whatever the poll points cost.
    const uint64_t since = now - last;
    if (since > kClockLookUs && polls_per_look_ > 1) {
        polls_per_look_ /= 2;
    } else if (since < kClockLookUs / 4 && polls_per_look_ < kMaxPollsPerClockLook) {
        polls_per_look_ *= 2;
    }
    if (EndRequested()) ActOnEndRequests();
    if (have_window_) PostIfDue(now);
}

void WindowBackend::PostIfDue(uint64_t now_us) {
    if (!Dirty()) {
        change_seen_ = false;
    } else if (!change_seen_) {
        change_seen_ = true;
        change_seen_us_ = now_us;
    } else if (now_us - change_seen_us_ >= kFrameUs) {
        Post();
    }
}

void WindowBackend::Post() {
    const platform::ScreenState& screen = Screen();
    {
        std::lock_guard lock(mailbox_.mutex);
        CaptureFrameSource(screen, pointer_visible_, mailbox_.posted);
        ++mailbox_.posted_seq;
        display_->WakeLocked();
    }
    posted_generation_ = screen.generation;
    posted_pointer_visible_ = pointer_visible_;
    change_seen_ = false;
}

void WindowBackend::Delay(uint32_t us) {
    // The deadline is fixed now; handing over the picture comes out of the
    // pause, not on top of it.
    const uint64_t deadline = LookAtClock() + us;
    ActOnEndRequests();
    if (have_window_ && Dirty()) Post();
    if (LookAtClock() + kSpinUs < deadline) SleepUntilMonotonic(start_us_ + deadline - kSpinUs);
    while (LookAtClock() < deadline) {
        if (PendingEndSignal() != 0) break;
    }
    ActOnEndRequests();
}

PointerState WindowBackend::ReadPointer() {
    LookAtClock();
    ActOnEndRequests();
    if (!have_window_) return reported_;

    std::unique_lock lock(mailbox_.mutex);
    const uint64_t rest_us = idle_.PointerRest(mailbox_.clicks.HasNews(now_us_), Screen().generation, now_us_);
    if (rest_us != 0) {
        // A board waiting for a click. Make sure the picture is up, then
        // rest on the mouse's queue: any change of the mouse ends the rest
        // at once.
        if (Dirty()) {
            lock.unlock();
            Post();
            lock.lock();
        }
        const size_t queued = mailbox_.clicks.size();
        mailbox_.changed.wait_for(lock, std::chrono::microseconds(rest_us), [this, queued] {
            return mailbox_.clicks.size() != queued || mailbox_.display_lost.load();
        });
    } else {
        lock.unlock();
        PostIfDue(LookAtClock());
        lock.lock();
    }
    reported_ = mailbox_.clicks.Read(LookAtClock());
    lock.unlock();
    idle_.PointerRead(reported_, now_us_);
    return reported_;
}

void WindowBackend::ShowScriptedPointer(std::optional<PointerState> where) {
    if (where.has_value() == scripted_shown_.has_value() &&
        (!where || (where->x == scripted_shown_->x && where->y == scripted_shown_->y)))
        return;
    scripted_shown_ = where;
    if (!have_window_) return;
    std::lock_guard lock(mailbox_.mutex);
    mailbox_.scripted_pointer = where;
    display_->WakeLocked();
}

bool WindowBackend::OfferAnotherSession(const std::string& saved) {
    if (!have_window_ || EndRequested()) return false;
    if (Dirty()) Post();
    std::unique_lock lock(mailbox_.mutex);
    mailbox_.offering = true;
    mailbox_.saved = saved;
    mailbox_.answer = DisplayMailbox::Answer::kNone;
    display_->WakeLocked();
    // The condition is looked at again now and then: a signal or the close
    // button does not notify it.
    while (mailbox_.answer == DisplayMailbox::Answer::kNone && !EndRequested())
        mailbox_.changed.wait_for(lock, std::chrono::milliseconds(50));
    mailbox_.offering = false;
    return mailbox_.answer == DisplayMailbox::Answer::kAgain && !EndRequested();
}

int WindowBackend::ReadClockSeconds() {
    ActOnEndRequests();
    if (have_window_) {
        const uint64_t rest_us = idle_.ClockRest(Screen().generation);
        // A wait begins, or the periodic event drew during one, or the wait
        // goes on: the picture is up first either way.
        if (Dirty()) Post();
        if (rest_us != 0) {
            // WaitSeconds reading the clock again with nothing drawn: rest,
            // but wake right at the turn of the second.
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            const uint64_t to_next_second_us = 1000000u - static_cast<uint64_t>(ts.tv_nsec) / 1000u;
            SleepUntilMonotonic(MonotonicMicros() + std::min(rest_us, to_next_second_us));
            ActOnEndRequests();
        }
    }
    LookAtClock();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return local.tm_sec;
}

}  // namespace

std::unique_ptr<DisplayBackend> CreateWindowBackend(const DisplaySettings& settings) {
    auto backend = std::make_unique<WindowBackend>(settings);
    backend->Open();
    return backend;
}

}  // namespace host

// The SDL2 window backend: shows the platform's screen state in a window on
// the real clock, with the pointer, the text screen and exact pauses.
//
// The window lives on a display thread of its own. The program's thread
// never waits for the display: at its poll points, before a pause and while
// it sits polling the mouse or the clock, it hands over a copy of the screen
// state when that changed, which costs a memory copy. The display thread
// turns the newest copy into a frame, draws the pointer over it wherever the
// mouse is (as a mouse driver did, even while the program is busy), serves
// the window's events and queues the mouse's changes for the program.
// While a script plays the pointer (--demo), the arrow is drawn where the
// script has it instead.
//
// The window draws at the program's own pace; the period pacing
// (platform/period_pacing.cpp) wraps it for the original speed.
//
// Every SDL call of the program lives in this file.
#include <SDL.h>

#include <pthread.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "console_font.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/screen_state.h"
#include "platform/snapshot.h"
#include "platform/window_pointer.h"

namespace platform {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr const char* kTitle = "MORAVINKA 3 - Let's make our faces with me!";

// A changed picture is handed to the display once it has been out of date
// this long (a display refresh).
constexpr uint64_t kFrameUs = 16000;
// The display thread makes at most one frame per this interval; a change is
// still on screen within about a refresh.
constexpr uint64_t kMinFrameGapUs = 8000;
// The program's thread looks at the clock about this often while it runs
// between waits. A poll point is on every SetPixel and the periodic event
// asks for the time at every poll point, so both must usually cost a
// counter and a branch: the time handed out is the one of the last look.
constexpr uint64_t kClockLookUs = 100;
// Poll points between two looks at the clock, at most; fewer when the
// operations between poll points are slow.
constexpr uint32_t kMaxPollsPerClockLook = 256;
// A pause sleeps until this long before its deadline and spins the rest,
// because a sleep may overshoot by a fraction of a millisecond.
constexpr uint64_t kSpinUs = 1000;
// Button changes older than this when the program next looks at the mouse
// were made while it was busy elsewhere; like the mouse driver, it only sees
// their outcome then, not the clicks themselves.
constexpr uint64_t kStaleButtonUs = 250000;
// After the program has seen a button change, movements wait this long, so
// that the reads which follow (a board tests its rectangles one read each)
// see the position of the click even when the mouse leaves at once.
constexpr uint64_t kHoldAfterButtonUs = 20000;
// A program that never looks at the mouse must not make its queue grow
// without end.
constexpr size_t kMaxPointerEvents = 1024;
// The text area is 640 x 400, centred in the 640 x 480 frame.
constexpr int kTextTop = (kHeight - 25 * 16) / 2;

using Palette = std::array<std::array<uint8_t, 3>, 16>;

// The standard colours of the VGA text mode, 6-bit levels.
constexpr Palette kTextPalette = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

// ---------------------------------------------------------------------------
// Signals only leave a note; the program acts on it at its next poll point.

volatile std::sig_atomic_t g_pending_signal = 0;
volatile std::sig_atomic_t g_signal_taken = 0;

extern "C" void OnTerminatingSignal(int sig) {
    if (g_pending_signal != 0 || g_signal_taken != 0) {
        // A second signal while the first is still being handled: give up
        // on a clean end.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_pending_signal = sig;
}

void InstallSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// ---------------------------------------------------------------------------
// Clocks and small helpers.

uint64_t MonotonicMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// Sleeps until the monotonic clock reads target_us, or a signal comes.
void SleepUntilMonotonic(uint64_t target_us) {
    timespec ts{};
    ts.tv_sec = static_cast<time_t>(target_us / 1000000u);
    ts.tv_nsec = static_cast<long>((target_us % 1000000u) * 1000u);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
        if (g_pending_signal != 0) return;
    }
}

int16_t ButtonBit(uint8_t sdl_button) {
    // SDL numbers the middle button 2 and the right one 3; the mouse driver
    // has bit 1 for the right button and bit 2 for the middle one.
    switch (sdl_button) {
        case SDL_BUTTON_LEFT: return 1;
        case SDL_BUTTON_RIGHT: return 2;
        case SDL_BUTTON_MIDDLE: return 4;
        default: return 0;
    }
}

int16_t ClampTo(float value, int limit) {
    if (!(value >= 0)) return 0;  // also catches NaN
    if (value >= static_cast<float>(limit - 1)) return static_cast<int16_t>(limit - 1);
    return static_cast<int16_t>(value);
}

// A 6-bit DAC level as the 8-bit level a VGA's converter would show.
uint32_t Level8(uint8_t level) {
    const uint32_t l = level & 63u;
    return l * 4u + l / 16u;
}

int32_t AvailableMemoryBytes() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kib = 0;
    std::string rest;
    while (meminfo >> key >> kib) {
        std::getline(meminfo, rest);
        if (key == "MemAvailable:") return static_cast<int32_t>(std::min<long long>(kib * 1024, INT32_MAX));
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
        return static_cast<int32_t>(std::min<long long>(static_cast<long long>(pages) * page_size, INT32_MAX));
    }
    return INT32_MAX;
}

std::string ScreenshotName() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("mk3-") + stamp + ".png";
    // Two screenshots within one second keep both.
    for (int n = 2; std::ifstream(name).good(); ++n) {
        name = std::string("mk3-") + stamp + "-" + std::to_string(n) + ".png";
    }
    return name;
}

// ---------------------------------------------------------------------------
// What passes between the two threads.

// A copy of everything a frame is made from.
struct FrameSource {
    int16_t mode = TextMode;
    std::array<uint8_t, kWidth * kHeight> pixels{};
    Palette dac{};
    std::array<TextCell, 25 * 80> cells{};
    bool pointer_visible = false;
};

// One change of the mouse, in 640 x 480 screen pixels.
struct PointerEvent {
    PointerState state;
    bool button_change = false;
    uint64_t time_us = 0;
};

// Turns a frame source into colour indices and the palette they are shown
// through, with the pointer's arrow at (pointer_x, pointer_y) when visible.
void ComposeFrame(const FrameSource& source, int pointer_x, int pointer_y, std::array<uint8_t, kWidth * kHeight>& out,
                  Palette& palette) {
    if (source.mode == GraphicsMode) {
        out = source.pixels;
        palette = source.dac;
    } else {
        palette = kTextPalette;
        std::fill(out.begin(), out.end(), uint8_t{0});
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const TextCell& cell = source.cells[row * 80 + column];
                const uint8_t fg = cell.foreground & 15;
                const uint8_t bg = cell.background & 7;
                const auto& glyph = kConsoleFont[cell.ch];
                for (int r = 0; r < 16; ++r) {
                    uint8_t* line = &out[(kTextTop + row * 16 + r) * kWidth + column * 8];
                    const unsigned bits = glyph[r];
                    for (int b = 0; b < 8; ++b) line[b] = (bits & (0x80u >> b)) != 0 ? fg : bg;
                }
            }
        }
    }
    if (!source.pointer_visible) return;
    for (int r = 0; r < kPointerHeight && pointer_y + r < kHeight; ++r) {
        for (int c = 0; c < kPointerWidth && pointer_x + c < kWidth; ++c) {
            const char p = kPointerShape[r][c];
            if (p == '#') out[(pointer_y + r) * kWidth + pointer_x + c] = 0;
            if (p == '.') out[(pointer_y + r) * kWidth + pointer_x + c] = 15;
        }
    }
}

// ---------------------------------------------------------------------------

class WindowBackend final : public Backend {
public:
    WindowBackend() : start_us_(MonotonicMicros()) {}
    ~WindowBackend() override { Shutdown(); }

    // Starts the display thread and waits until its window is open (true)
    // or it has said on stderr why there is none (false).
    bool Open();

    // The time of the program thread's last look at the clock: within
    // about kClockLookUs of the real time, exact after every wait.
    uint64_t NowMicros() override { return now_us_; }
    uint64_t ScriptClockMicros() override { return now_us_; }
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
    // The window shows the program's own pace; the period pacing decorator
    // (platform/period_pacing.cpp) acts on the charges.
    void Charge(PeriodOp, uint64_t) override {}
    void ShowScriptedPointer(std::optional<PointerState> where) override;

private:
    // --- the program's thread ---
    // Looks at the clock: microseconds since the start.
    uint64_t LookAtClock() {
        now_us_ = MonotonicMicros() - start_us_;
        return now_us_;
    }
    void SlowPoll();
    void ActOnEndRequests();
    bool Dirty() const {
        return Screen().generation != posted_generation_ || pointer_visible_ != posted_pointer_visible_;
    }
    // Whether the mouse's queue has a change to hand out now (mutex_ held).
    bool PointerNewsLocked(uint64_t now_us) const;
    // Hands the screen state to the display when it has been out of date
    // for a refresh.
    void PostIfDue(uint64_t now_us);
    void Post();

    // --- the display thread ---
    uint64_t DisplayMicros() const { return MonotonicMicros() - start_us_; }
    void DisplayMain();
    bool OpenWindow();
    void CloseWindow();
    void HandleEvent(const SDL_Event& event);
    void QueuePointer(PointerState state, bool button_change);
    void Render();
    // Where the arrow goes: the scripted pointer while a script plays, else
    // the mouse.
    PointerState ArrowPosition() const { return arrow_override_ ? *arrow_override_ : mouse_; }
    void ToggleFullscreen();
    void SaveScreenshot();
    // Asks the display thread to look at the shared state (mutex_ held).
    void WakeDisplayLocked();

    const uint64_t start_us_;

    // Program thread only.
    uint64_t now_us_ = 0;
    uint32_t poll_count_ = 0;
    uint32_t polls_per_look_ = kMaxPollsPerClockLook;
    bool have_window_ = false;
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
    uint64_t generation_at_pointer_read_ = ~uint64_t{0};
    uint64_t generation_at_clock_read_ = ~uint64_t{0};
    PointerState reported_;  // as the program last read it
    uint64_t hold_position_until_us_ = 0;
    std::optional<PointerState> scripted_shown_;  // as last handed to the display
    std::thread display_;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;  // window opened or failed, pointer news
    FrameSource posted_;
    uint64_t posted_seq_ = 0;
    std::deque<PointerEvent> pointer_events_;
    std::optional<PointerState> scripted_pointer_;
    bool display_ready_ = false;    // the window is open, or the attempt failed
    bool display_running_ = false;  // SDL events may be pushed
    bool quit_ = false;
    bool wake_pending_ = false;
    uint32_t wake_event_ = 0;
    std::atomic<bool> close_requested_{false};

    // Display thread only.
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    FrameSource source_;  // the newest frame source taken over
    uint64_t rendered_seq_ = 0;
    std::array<uint8_t, kWidth * kHeight> shown_{};
    Palette shown_palette_{};
    PointerState mouse_;                          // where the mouse is, as the window last said
    std::optional<PointerState> arrow_override_;  // the scripted pointer taken over
    int shown_pointer_x_ = -1;
    int shown_pointer_y_ = -1;
    bool force_render_ = true;
    uint64_t last_render_us_ = 0;
};

// --- program thread -------------------------------------------------------

bool WindowBackend::Open() {
    InstallSignalHandlers();
    // The display thread takes no signals, so that they reach the program's
    // thread and interrupt its sleeps.
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    sigaddset(&block, SIGINT);
    sigaddset(&block, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    display_ = std::thread([this] { DisplayMain(); });
    pthread_sigmask(SIG_SETMASK, &old, nullptr);

    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return display_ready_; });
    have_window_ = display_running_;
    lock.unlock();
    LookAtClock();
    if (!have_window_) {
        display_.join();
        return false;
    }
    return true;
}

void WindowBackend::Shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    if (!have_window_) return;
    // The final picture is the last frame the display thread makes.
    Post();
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        WakeDisplayLocked();
    }
    display_.join();
    have_window_ = false;
}

void WindowBackend::ActOnEndRequests() {
    if (ending_) return;
    const int sig = g_pending_signal;
    if (sig != 0) {
        ending_ = true;
        g_signal_taken = 1;
        g_pending_signal = 0;
        EndProgram(sig == SIGINT ? 130 : 143);
    }
    if (close_requested_.load(std::memory_order_relaxed)) {
        ending_ = true;
        EndProgram(0);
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
    if (g_pending_signal != 0 || close_requested_.load(std::memory_order_relaxed)) ActOnEndRequests();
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
    const ScreenState& screen = Screen();
    {
        std::lock_guard lock(mutex_);
        posted_.mode = screen.mode;
        if (screen.mode == GraphicsMode) {
            posted_.pixels = screen.pixels;
            posted_.dac = screen.dac;
        } else {
            posted_.cells = screen.cells;
        }
        posted_.pointer_visible = pointer_visible_;
        ++posted_seq_;
        WakeDisplayLocked();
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
        if (g_pending_signal != 0) break;
    }
    ActOnEndRequests();
}

PointerState WindowBackend::ReadPointer() {
    LookAtClock();
    ActOnEndRequests();
    if (!have_window_) return reported_;

    const bool drawn_since = Screen().generation != generation_at_pointer_read_;
    std::unique_lock lock(mutex_);
    if (!PointerNewsLocked(now_us_) && !drawn_since) {
        // A board waiting for a click: nothing new, nothing drawn since the
        // last look. Make sure the picture is up, then rest on the mouse's
        // queue for up to a millisecond, so the loop does not burn a core.
        if (Dirty()) {
            lock.unlock();
            Post();
            lock.lock();
        }
        const size_t queued = pointer_events_.size();
        changed_.wait_for(lock, std::chrono::milliseconds(1),
                          [this, queued] { return pointer_events_.size() != queued; });
    } else {
        lock.unlock();
        PostIfDue(LookAtClock());
        lock.lock();
    }
    generation_at_pointer_read_ = Screen().generation;

    const uint64_t now = LookAtClock();
    while (!pointer_events_.empty() && pointer_events_.front().time_us + kStaleButtonUs < now) {
        reported_ = pointer_events_.front().state;
        pointer_events_.pop_front();
    }
    // Hand out the changes one button change at a time: a press and its
    // release that both came in since the last look are seen as down now
    // and up at the next look, each at the position where it happened.
    while (PointerNewsLocked(now)) {
        const PointerEvent event = pointer_events_.front();
        pointer_events_.pop_front();
        reported_ = event.state;
        if (event.button_change) {
            hold_position_until_us_ = now + kHoldAfterButtonUs;
            break;
        }
    }
    lock.unlock();
    return reported_;
}

void WindowBackend::ShowScriptedPointer(std::optional<PointerState> where) {
    if (where.has_value() == scripted_shown_.has_value() &&
        (!where || (where->x == scripted_shown_->x && where->y == scripted_shown_->y)))
        return;
    scripted_shown_ = where;
    if (!have_window_) return;
    std::lock_guard lock(mutex_);
    scripted_pointer_ = where;
    WakeDisplayLocked();
}

bool WindowBackend::PointerNewsLocked(uint64_t now_us) const {
    if (pointer_events_.empty()) return false;
    return pointer_events_.front().button_change || now_us >= hold_position_until_us_;
}

int WindowBackend::ReadClockSeconds() {
    ActOnEndRequests();
    if (have_window_) {
        if (Screen().generation != generation_at_clock_read_) {
            // A wait begins, or the periodic event drew during one.
            if (Dirty()) Post();
        } else {
            // WaitSeconds reading the clock again with nothing drawn: rest a
            // millisecond, but wake right at the turn of the second.
            if (Dirty()) Post();
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            const uint64_t to_next_second_us = 1000000u - static_cast<uint64_t>(ts.tv_nsec) / 1000u;
            SleepUntilMonotonic(MonotonicMicros() + std::min<uint64_t>(1000, to_next_second_us));
            ActOnEndRequests();
        }
        generation_at_clock_read_ = Screen().generation;
    }
    LookAtClock();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return local.tm_sec;
}

// --- display thread -------------------------------------------------------

void WindowBackend::WakeDisplayLocked() {
    if (!display_running_ || wake_pending_) return;
    wake_pending_ = true;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

void WindowBackend::DisplayMain() {
    // Where processors are scarce, the program's exact pauses come before
    // the frames: this thread yields to it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    const bool opened = OpenWindow();
    {
        std::lock_guard lock(mutex_);
        display_ready_ = true;
        display_running_ = opened;
    }
    changed_.notify_all();
    if (!opened) return;

    for (;;) {
        bool quit = false;
        bool news = false;
        {
            std::lock_guard lock(mutex_);
            quit = quit_;
            arrow_override_ = scripted_pointer_;
            if (posted_seq_ != rendered_seq_) {
                source_ = posted_;
                rendered_seq_ = posted_seq_;
                news = true;
                force_render_ = true;
            }
        }
        const PointerState arrow = ArrowPosition();
        const bool pointer_moved =
            source_.pointer_visible && (arrow.x != shown_pointer_x_ || arrow.y != shown_pointer_y_);
        const uint64_t now = DisplayMicros();
        const bool want = force_render_ || pointer_moved || news;
        if (quit) {
            Render();
            break;
        }
        if (want && now - last_render_us_ >= kMinFrameGapUs) Render();

        int timeout_ms = 100;
        if (want && now - last_render_us_ < kMinFrameGapUs) {
            timeout_ms = static_cast<int>((kMinFrameGapUs - (now - last_render_us_) + 999) / 1000);
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            HandleEvent(event);
            while (SDL_PollEvent(&event) != 0) HandleEvent(event);
        }
    }

    {
        std::lock_guard lock(mutex_);
        display_running_ = false;
    }
    CloseWindow();
}

bool WindowBackend::OpenWindow() {
    // The program ends on SIGINT and SIGTERM through its own handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The click that focuses the window is a click on the board too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");

    // SDL falls back on drivers that open no visible window ("offscreen",
    // "dummy"); without a display the program must say so and stop instead.
    // A driver named in SDL_VIDEODRIVER is still used as asked.
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        // Without a runtime directory the Wayland library only prints a
        // complaint; there is no Wayland display to find then anyway.
        if (name == "wayland" && std::getenv("XDG_RUNTIME_DIR") == nullptr) continue;
        drivers += (drivers.empty() ? "" : ",") + name;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());

    const auto fail = [this](const std::string& what) {
        std::string cause = SDL_GetError();
        const char* display = std::getenv("DISPLAY");
        const bool no_display = (display == nullptr || *display == 0) && std::getenv("WAYLAND_DISPLAY") == nullptr;
        if (no_display) {
            cause = "no display: DISPLAY is not set";
        } else if (display != nullptr && *display != 0) {
            cause += std::string(", DISPLAY=") + display;
        }
        std::fprintf(stderr, "mk3: %s (%s); use --headless to run without a display\n", what.c_str(), cause.c_str());
        CloseWindow();
        return false;
    };

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("cannot open a window");
    wake_event_ = SDL_RegisterEvents(1);

    // The largest whole-number scale whose window fits the desktop, leaving
    // room for a title bar.
    int scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        scale = std::max(1, std::min(usable.w / kWidth, (usable.h - 32) / kHeight));
    }
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale, kHeight * scale,
                               SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return fail("cannot open a window");
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);

    // No vsync flag: frames are made as soon as there is news.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ == nullptr) return fail("cannot draw in a window");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
    if (texture_ == nullptr) return fail("cannot draw in a window");
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    // Whole-number scaling, letterboxed; 640 x 480 has square pixels. With a
    // logical size set, SDL also maps the mouse events into 640 x 480.
    SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    // The program's own arrow is the pointer; the system's would be a second.
    SDL_ShowCursor(SDL_DISABLE);

    // If the mouse already rests over the window, start there.
    if (SDL_GetMouseFocus() == window_) {
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        float lx = 0;
        float ly = 0;
        SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
        mouse_.x = ClampTo(lx, kWidth);
        mouse_.y = ClampTo(ly, kHeight);
        QueuePointer(mouse_, false);
    }
    Render();
    return true;
}

void WindowBackend::CloseWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
    if (event.type == wake_event_) {
        std::lock_guard lock(mutex_);
        wake_pending_ = false;
        return;
    }
    switch (event.type) {
        case SDL_QUIT: close_requested_.store(true); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: close_requested_.store(true); break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: force_render_ = true; break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            if (event.key.repeat != 0) break;
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                ToggleFullscreen();
            } else if (key == SDLK_F12 || key == SDLK_PRINTSCREEN) {
                SaveScreenshot();
            }
            // Every other key does nothing: the program reads no keyboard.
            break;
        }
        case SDL_MOUSEMOTION:
            // The renderer has already mapped the position through its
            // logical size, as SDL_RenderWindowToLogical does: 640 x 480
            // pixels, or beyond the edges in the letterbox.
            mouse_.x = ClampTo(static_cast<float>(event.motion.x), kWidth);
            mouse_.y = ClampTo(static_cast<float>(event.motion.y), kHeight);
            QueuePointer(mouse_, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int16_t bit = ButtonBit(event.button.button);
            if (bit == 0) break;
            mouse_.x = ClampTo(static_cast<float>(event.button.x), kWidth);
            mouse_.y = ClampTo(static_cast<float>(event.button.y), kHeight);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                mouse_.buttons = static_cast<int16_t>(mouse_.buttons | bit);
            } else {
                mouse_.buttons = static_cast<int16_t>(mouse_.buttons & ~bit);
            }
            QueuePointer(mouse_, true);
            break;
        }
        default: break;
    }
}

void WindowBackend::QueuePointer(PointerState state, bool button_change) {
    const uint64_t now = DisplayMicros();
    {
        std::lock_guard lock(mutex_);
        // Consecutive movements collapse into one; a button change always
        // gets its own entry, so that the program sees every press and
        // release.
        if (!button_change && !pointer_events_.empty() && !pointer_events_.back().button_change) {
            pointer_events_.back().state = state;
            pointer_events_.back().time_us = now;
        } else {
            pointer_events_.push_back(PointerEvent{state, button_change, now});
        }
        // The oldest changes of a queue that nobody reads are dropped; the
        // program sees the newer ones, which carry the whole state.
        while (pointer_events_.size() > kMaxPointerEvents) pointer_events_.pop_front();
    }
    changed_.notify_all();
}

void WindowBackend::Render() {
    const PointerState arrow = ArrowPosition();
    ComposeFrame(source_, arrow.x, arrow.y, shown_, shown_palette_);
    shown_pointer_x_ = arrow.x;
    shown_pointer_y_ = arrow.y;

    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        colours[i] = 0xFF000000u | Level8(shown_palette_[i][0]) << 16 | Level8(shown_palette_[i][1]) << 8 |
                     Level8(shown_palette_[i][2]);
    }
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) == 0) {
        for (int y = 0; y < kHeight; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * pitch);
            const uint8_t* in = &shown_[y * kWidth];
            for (int x = 0; x < kWidth; ++x) out[x] = colours[in[x] & 15];
        }
        SDL_UnlockTexture(texture_);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    force_render_ = false;
    last_render_us_ = DisplayMicros();
}

void WindowBackend::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    force_render_ = true;
}

void WindowBackend::SaveScreenshot() {
    // What the window shows, pointer included: the newest picture, rendered
    // first so that the file and the window agree.
    {
        std::lock_guard lock(mutex_);
        arrow_override_ = scripted_pointer_;
        if (posted_seq_ != rendered_seq_) {
            source_ = posted_;
            rendered_seq_ = posted_seq_;
        }
    }
    Render();
    const std::string name = ScreenshotName();
    if (WriteScreenPng(name, shown_, shown_palette_)) {
        std::fprintf(stderr, "mk3: screenshot saved as %s\n", name.c_str());
    }
}

}  // namespace

std::unique_ptr<Backend> CreateWindowBackend() {
    auto backend = std::make_unique<WindowBackend>();
    backend->Open();
    return backend;
}

}  // namespace platform

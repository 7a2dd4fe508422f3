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
// (host/period_pacing.h) wraps it for the original speed. The frame, the
// click queue and the machine's queries are the host's shared parts
// (host/frame.h, host/click_queue.h, host/host_queries.h).
//
// Every SDL call of the program lives in this file.
#include <SDL.h>
#include <SDL_syswm.h>
#ifdef MK3_WINDOW_X11
#include <X11/Xlib.h>
#endif

#include <pthread.h>
#include <sys/prctl.h>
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
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "host/click_queue.h"
#include "host/frame.h"
#include "host/host_queries.h"
#include "host/snapshot.h"
#include "host/window/window_backend.h"
#include "platform/file_names.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/screen_state.h"

namespace host {
namespace {

using platform::PointerState;
using platform::Screen;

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
// A program polling the mouse with nothing new rests this long between
// reads for a while after the pointer last changed, then this long; a
// change of the mouse ends a rest at once.
constexpr uint64_t kBriskUs = 200000;
constexpr uint64_t kBriskRestUs = 1000;
constexpr uint64_t kIdleRestUs = 10000;
// A pause sleeps until this long before its deadline and spins the rest,
// because a sleep may overshoot a little (the program's thread asks the
// kernel for no timer slack, which keeps the overshoot to some tens of
// microseconds).
constexpr uint64_t kSpinUs = 250;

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
        if (PendingEndSignal() != 0) return;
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

// ---------------------------------------------------------------------------

class WindowBackend final : public DisplayBackend {
public:
    WindowBackend() : start_us_(MonotonicMicros()) {}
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
    // The keyboard as a pointer, as in the browser page: the arrows move it
    // 8 pixels (1 with Shift), Space or Enter is the left button. False for
    // any other key.
    bool KeyboardPointer(SDL_Keycode key, bool down, bool repeat, bool shift);
    void Render();
    // Where the arrow goes: the scripted pointer while a script plays, else
    // the mouse.
    PointerState ArrowPosition() const { return arrow_override_ ? *arrow_override_ : mouse_; }
    void ToggleFullscreen();
    // The size the window really has on the screen, in pixels.
    void DrawableSize(int& width, int& height);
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
    PointerState reported_;                       // as the program last read it
    uint64_t last_activity_us_ = 0;               // when the program last saw the pointer change
    std::optional<PointerState> scripted_shown_;  // as last handed to the display
    std::thread display_;

    // Shared, under mutex_.
    std::mutex mutex_;
    std::condition_variable changed_;  // window opened or failed, pointer news
    FrameSource posted_;
    uint64_t posted_seq_ = 0;
    ClickQueue clicks_;
    std::optional<PointerState> scripted_pointer_;
    bool display_ready_ = false;    // the window is open, or the attempt failed
    bool display_running_ = false;  // SDL events may be pushed
    bool quit_ = false;
    bool wake_pending_ = false;
    uint32_t wake_event_ = 0;
    std::atomic<bool> close_requested_{false};

    // Display thread only.
    SDL_Window* window_ = nullptr;
    SDL_Surface* shadow_ = nullptr;         // a 32-bit copy for window surfaces of other depths
    SDL_Surface* drawn_surface_ = nullptr;  // the window surface last drawn into
    FrameLayout layout_;                    // as last drawn; mouse positions are read through it
    int windowed_width_ = 0;                // the window's size before it went full screen
    int windowed_height_ = 0;
    Frame next_;
    FrameSource source_;  // the newest frame source taken over
    uint64_t rendered_seq_ = 0;
    Frame shown_;
    PointerState mouse_;                          // where the mouse is, as the window last said
    std::optional<PointerState> arrow_override_;  // the scripted pointer taken over
    int shown_pointer_x_ = -1;
    int shown_pointer_y_ = -1;
    bool force_render_ = true;
    uint64_t last_render_us_ = 0;
};

// --- program thread -------------------------------------------------------

bool WindowBackend::Open() {
    InstallEndSignalHandlers();
    // The program's pauses end when they are due, not up to 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // The display thread takes no signals, so that they reach the program's
    // thread and interrupt its sleeps.
    const sigset_t old = BlockEndSignals();
    display_ = std::thread([this] { DisplayMain(); });
    RestoreSignalMask(old);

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
    if (PendingEndSignal() != 0) {
        ending_ = true;
        EndProgram(SignalExitStatus(TakeEndSignal()));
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
    if (PendingEndSignal() != 0 || close_requested_.load(std::memory_order_relaxed)) ActOnEndRequests();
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
        std::lock_guard lock(mutex_);
        CaptureFrameSource(pointer_visible_, posted_);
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
        if (PendingEndSignal() != 0) break;
    }
    ActOnEndRequests();
}

PointerState WindowBackend::ReadPointer() {
    LookAtClock();
    ActOnEndRequests();
    if (!have_window_) return reported_;

    const bool drawn_since = Screen().generation != generation_at_pointer_read_;
    std::unique_lock lock(mutex_);
    if (!clicks_.HasNews(now_us_) && !drawn_since) {
        // A board waiting for a click: nothing new, nothing drawn since the
        // last look. Make sure the picture is up, then rest on the mouse's
        // queue, so the loop does not burn a core. Just after something
        // happened the rests are short, for the reads that follow a click
        // (a board tests its rectangles one read each); a board left alone
        // rests longer. Any change of the mouse ends a rest at once.
        if (Dirty()) {
            lock.unlock();
            Post();
            lock.lock();
        }
        const auto rest = now_us_ - last_activity_us_ < kBriskUs ? std::chrono::microseconds(kBriskRestUs)
                                                                 : std::chrono::microseconds(kIdleRestUs);
        const size_t queued = clicks_.size();
        changed_.wait_for(lock, rest, [this, queued] { return clicks_.size() != queued; });
    } else {
        lock.unlock();
        PostIfDue(LookAtClock());
        lock.lock();
    }
    generation_at_pointer_read_ = Screen().generation;

    const PointerState before = reported_;
    reported_ = clicks_.Read(LookAtClock());
    lock.unlock();
    if (reported_.x != before.x || reported_.y != before.y || reported_.buttons != before.buttons)
        last_activity_us_ = now_us_;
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

int WindowBackend::ReadClockSeconds() {
    ActOnEndRequests();
    if (have_window_) {
        if (Screen().generation != generation_at_clock_read_) {
            // A wait begins, or the periodic event drew during one.
            if (Dirty()) Post();
        } else {
            // WaitSeconds reading the clock again with nothing drawn: rest,
            // but wake right at the turn of the second.
            if (Dirty()) Post();
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            const uint64_t to_next_second_us = 1000000u - static_cast<uint64_t>(ts.tv_nsec) / 1000u;
            SleepUntilMonotonic(MonotonicMicros() + std::min<uint64_t>(kIdleRestUs, to_next_second_us));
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
    // The program ends on SIGINT, SIGTERM and SIGHUP through its own handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The window's surface is the display's own (shared memory on X), not a
    // texture of a renderer: the frame is scaled here, and a small change
    // is a small update.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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

    // The frame is drawn into the window's own surface, scaled by whole
    // numbers here, and only the part that changed is sent to the screen:
    // the indicator's frames touch a corner of the picture, and a board
    // waiting for a click then costs next to nothing.
    if (SDL_GetWindowSurface(window_) == nullptr) return fail("cannot draw in a window");
    // The program's own arrow is the pointer; the system's would be a second.
    SDL_ShowCursor(SDL_DISABLE);
    Render();

    // If the mouse already rests over the window, start there.
    if (SDL_GetMouseFocus() == window_) {
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        ToFramePixel(layout_, wx, wy, mouse_.x, mouse_.y);
        QueuePointer(mouse_, false);
    }
    return true;
}

void WindowBackend::CloseWindow() {
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    shadow_ = nullptr;
    drawn_surface_ = nullptr;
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
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (!alt && KeyboardPointer(key, event.type == SDL_KEYDOWN, event.key.repeat != 0,
                                        (event.key.keysym.mod & KMOD_SHIFT) != 0))
                break;
            if (event.type != SDL_KEYDOWN || event.key.repeat != 0) break;
            if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) {
                ToggleFullscreen();
            } else if (key == SDLK_F12 || key == SDLK_PRINTSCREEN) {
                SaveScreenshot();
            }
            // Every other key does nothing: the program reads no keyboard.
            break;
        }
        case SDL_MOUSEMOTION:
            // Window pixels into frame pixels, through the layout shown.
            ToFramePixel(layout_, event.motion.x, event.motion.y, mouse_.x, mouse_.y);
            QueuePointer(mouse_, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int16_t bit = ButtonBit(event.button.button);
            if (bit == 0) break;
            ToFramePixel(layout_, event.button.x, event.button.y, mouse_.x, mouse_.y);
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

bool WindowBackend::KeyboardPointer(SDL_Keycode key, bool down, bool repeat, bool shift) {
    int dx = 0;
    int dy = 0;
    switch (key) {
        case SDLK_LEFT: dx = -1; break;
        case SDLK_RIGHT: dx = 1; break;
        case SDLK_UP: dy = -1; break;
        case SDLK_DOWN: dy = 1; break;
        case SDLK_SPACE:
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (!repeat) {
                mouse_.buttons = static_cast<int16_t>(down ? mouse_.buttons | 1 : mouse_.buttons & ~1);
                QueuePointer(mouse_, true);
            }
            return true;
        default: return false;
    }
    if (!down) return true;
    const int step = shift ? 1 : 8;
    mouse_.x = static_cast<int16_t>(std::clamp(mouse_.x + dx * step, 0, kWidth - 1));
    mouse_.y = static_cast<int16_t>(std::clamp(mouse_.y + dy * step, 0, kHeight - 1));
    QueuePointer(mouse_, false);
    return true;
}

void WindowBackend::QueuePointer(PointerState state, bool button_change) {
    const uint64_t now = DisplayMicros();
    {
        std::lock_guard lock(mutex_);
        clicks_.Push(state, button_change, now);
    }
    changed_.notify_all();
}

void WindowBackend::Render() {
    const PointerState arrow = ArrowPosition();
    ComposeFrame(source_, arrow.x, arrow.y, next_);
    shown_pointer_x_ = arrow.x;
    shown_pointer_y_ = arrow.y;
    last_render_us_ = DisplayMicros();

    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        shown_ = next_;
        return;
    }
    // Laid out for the size the window really has: without a window
    // manager a full-screen request may leave it as it was, whatever SDL
    // believes.
    int width = 0;
    int height = 0;
    DrawableSize(width, height);
    const FrameLayout layout = LayoutFor(std::min(width, surface->w), std::min(height, surface->h));
    const bool whole =
        force_render_ || layout != layout_ || surface != drawn_surface_ || next_.palette != shown_.palette;
    int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;
    if (!whole && !ChangedBox(shown_, next_, x0, y0, x1, y1)) return;

    SDL_Surface* target = surface;
    if (surface->format->BytesPerPixel != 4) {
        if (shadow_ == nullptr || shadow_->w != surface->w || shadow_->h != surface->h) {
            if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
            shadow_ = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (shadow_ == nullptr) return;
        }
        target = shadow_;
    }
    if (whole) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        colours[i] = SDL_MapRGB(target->format, Level8(next_.palette[i][0]), Level8(next_.palette[i][1]),
                                Level8(next_.palette[i][2]));
    }
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    DrawScaled(next_, colours, layout, static_cast<uint32_t*>(target->pixels), target->pitch, x0, y0, x1, y1);
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    SDL_Rect rect{0, 0, surface->w, surface->h};
    if (!whole) {
        rect = SDL_Rect{layout.left + x0 * layout.scale, layout.top + y0 * layout.scale, (x1 - x0) * layout.scale,
                        (y1 - y0) * layout.scale};
    }
    if (target != surface) SDL_BlitSurface(target, &rect, surface, &rect);
    SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    shown_ = next_;
    layout_ = layout;
    drawn_surface_ = surface;
    force_render_ = false;
}

void WindowBackend::DrawableSize(int& width, int& height) {
    SDL_GetWindowSizeInPixels(window_, &width, &height);
#ifdef MK3_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            width = attributes.width;
            height = attributes.height;
        }
    }
#endif
}

void WindowBackend::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!fullscreen) {
        SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
        SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window_, 0);
        // Back to the window's own size, and so its scale.
        if (windowed_width_ > 0) SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
    }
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
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(platform::WriteFolder(), ec).string();
    const std::string path = NextScreenshotPath(ec ? platform::WriteFolder() : folder, std::time(nullptr));
    if (WriteFramePng(path, shown_.pixels, shown_.palette)) {
        std::fprintf(stderr, "mk3: screenshot saved as %s\n", path.c_str());
    }
}

}  // namespace

std::unique_ptr<DisplayBackend> CreateWindowBackend() {
    auto backend = std::make_unique<WindowBackend>();
    backend->Open();
    return backend;
}

}  // namespace host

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
// A pause sleeps until this long before its deadline and spins the rest,
// because a sleep may overshoot by a fraction of a millisecond.
constexpr uint64_t kSpinUs = 1000;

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

int16_t ClampTo(float value, int limit) {
    if (!(value >= 0)) return 0;  // also catches NaN
    if (value >= static_cast<float>(limit - 1)) return static_cast<int16_t>(limit - 1);
    return static_cast<int16_t>(value);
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
    PointerState reported_;                       // as the program last read it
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
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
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
        // queue for up to a millisecond, so the loop does not burn a core.
        if (Dirty()) {
            lock.unlock();
            Post();
            lock.lock();
        }
        const size_t queued = clicks_.size();
        changed_.wait_for(lock, std::chrono::milliseconds(1), [this, queued] { return clicks_.size() != queued; });
    } else {
        lock.unlock();
        PostIfDue(LookAtClock());
        lock.lock();
    }
    generation_at_pointer_read_ = Screen().generation;

    reported_ = clicks_.Read(LookAtClock());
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
    // The program ends on SIGINT, SIGTERM and SIGHUP through its own handlers.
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
        clicks_.Push(state, button_change, now);
    }
    changed_.notify_all();
}

void WindowBackend::Render() {
    const PointerState arrow = ArrowPosition();
    ComposeFrame(source_, arrow.x, arrow.y, shown_);
    shown_pointer_x_ = arrow.x;
    shown_pointer_y_ = arrow.y;

    const std::array<uint32_t, 16> colours = FrameColours(shown_.palette);
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &locked, &pitch) == 0) {
        for (int y = 0; y < kHeight; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked) + y * pitch);
            const uint8_t* in = &shown_.pixels[y * kWidth];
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

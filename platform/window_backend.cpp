// The SDL2 window backend: shows the platform's screen state in a window on
// the real clock, with the pointer, the text screen and exact pauses.
//
// The program never waits for the display. Presents happen at poll points
// once the picture has been out of date for about a frame, right before a
// pause or a wait, and when the program sits polling the mouse or the clock
// with nothing new to show. Every SDL call of the program lives in this file.
#include <SDL.h>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <memory>
#include <string>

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

// A changed picture is shown once it has been out of date this long.
constexpr uint64_t kFrameUs = 16000;
// Pointer movements alone are shown at most this often.
constexpr uint64_t kPointerFrameUs = 8000;
// Window events are served at poll points at least this often.
constexpr uint64_t kEventServiceUs = 4000;
// Poll points between two looks at the clock: a poll point is on every
// SetPixel, so the common case must be a counter and a branch.
constexpr uint32_t kPollsPerClockLook = 256;
// A pause sleeps until this long before its deadline and spins the rest,
// because a sleep may overshoot by a fraction of a millisecond.
constexpr uint64_t kSpinUs = 1000;
// Button changes older than this when the program next looks at the mouse
// were made while it was busy elsewhere; like the mouse driver, it only sees
// their outcome then, not the clicks themselves.
constexpr uint64_t kStaleButtonUs = 250000;
// The text area is 640 x 400, centred in the 640 x 480 frame.
constexpr int kTextTop = (kHeight - 25 * 16) / 2;

// The standard colours of the VGA text mode, 6-bit levels.
constexpr std::array<std::array<uint8_t, 3>, 16> kTextPalette = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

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

int16_t ClampTo(int value, int limit) {
    return static_cast<int16_t>(std::clamp(value, 0, limit - 1));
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
    std::string unit;
    while (meminfo >> key >> kib) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            const long long bytes = kib * 1024;
            return static_cast<int32_t>(std::min<long long>(bytes, INT32_MAX));
        }
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0) {
        return static_cast<int32_t>(
            std::min<long long>(static_cast<long long>(pages) * page_size, INT32_MAX));
    }
    return INT32_MAX;
}

// One change of the pointer, as it came from the window, in 640 x 480
// screen pixels.
struct PointerEvent {
    PointerState state;
    bool button_change = false;
    uint64_t time_us = 0;
};

class WindowBackend final : public Backend {
public:
    WindowBackend() : start_us_(MonotonicMicros()) {}
    ~WindowBackend() override { CloseWindow(); }

    // Opens the window; on failure says why on stderr and returns false.
    bool Open();

    uint64_t NowMicros() override { return MonotonicMicros() - start_us_; }
    void Delay(uint32_t us) override;
    PointerState ReadPointer() override;
    int ReadClockSeconds() override;
    void Poll() override {
        if (++poll_count_ % kPollsPerClockLook != 0) return;
        SlowPoll();
    }
    void PointerVisible(bool visible) override { pointer_visible_ = visible; }
    std::string Adapter() override { return window_ != nullptr ? "VGA" : ""; }
    bool MouseInstalled() override { return true; }
    int32_t FreeMemory() override { return AvailableMemoryBytes(); }
    void Shutdown() override;

private:
    void SlowPoll();
    void ActOnSignal();
    void ServeEvents();
    void HandleEvent(const SDL_Event& event);
    void QueuePointer(bool button_change);
    void ToggleFullscreen();
    void SaveScreenshot();

    bool PictureDirty() const { return Screen().generation != presented_generation_ || force_present_; }
    bool PointerDirty() const;
    // Presents when the picture has been out of date for a frame, or when
    // only the pointer moved and the last present is a pointer frame ago.
    void PresentIfDue(uint64_t now_us);
    // The program is polling with nothing new: show what is pending, then
    // rest on the event queue for up to max_us.
    // With exact set, the rest ends at max_us to the microsecond; otherwise
    // it may end early when an event comes.
    void RestBriefly(uint64_t max_us, bool exact);
    void Compose();
    void Present();
    void CloseWindow();

    uint64_t start_us_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;

    // What the window shows: colour indices and the palette they go through.
    std::array<uint8_t, kWidth * kHeight> shown_{};
    std::array<std::array<uint8_t, 3>, 16> shown_palette_{};

    uint32_t poll_count_ = 0;
    uint64_t presented_generation_ = ~uint64_t{0};
    bool force_present_ = true;
    uint64_t last_present_us_ = 0;
    uint64_t up_to_date_us_ = 0;  // when the window last showed the state
    uint64_t present_cost_us_ = 0;  // a running estimate of one present
    uint64_t last_service_us_ = 0;

    bool pointer_visible_ = false;
    bool shown_pointer_visible_ = false;
    int16_t shown_pointer_x_ = -1;
    int16_t shown_pointer_y_ = -1;
    PointerState latest_;    // as the window last reported it
    PointerState reported_;  // as the program last read it
    std::deque<PointerEvent> pointer_events_;
    uint64_t generation_at_pointer_read_ = ~uint64_t{0};
    uint64_t generation_at_clock_read_ = ~uint64_t{0};

    bool ending_ = false;
};

bool WindowBackend::Open() {
    InstallSignalHandlers();

    // The program ends on SIGINT and SIGTERM through its own handlers above.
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
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::string cause = SDL_GetError();
        const char* display = std::getenv("DISPLAY");
        if ((display == nullptr || *display == 0) && std::getenv("WAYLAND_DISPLAY") == nullptr) {
            cause = "no display: DISPLAY is not set";
        } else if (display != nullptr && *display != 0) {
            cause += std::string(", DISPLAY=") + display;
        }
        std::fprintf(stderr, "mk3: cannot open a window (%s); use --headless to run without a display\n",
                     cause.c_str());
        return false;
    }

    // The largest whole-number scale whose window fits the desktop, leaving
    // room for a title bar.
    int scale = 1;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int by_width = usable.w / kWidth;
        const int by_height = (usable.h - 32) / kHeight;
        scale = std::max(1, std::min(by_width, by_height));
    }

    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                               kHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) {
        std::fprintf(stderr, "mk3: cannot open a window (%s); use --headless to run without a display\n",
                     SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);

    // No vsync flag: a synchronised present would block for a whole frame.
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_ != nullptr) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     kWidth, kHeight);
    }
    if (renderer_ == nullptr || texture_ == nullptr) {
        std::fprintf(stderr, "mk3: cannot draw in a window (%s); use --headless to run without a display\n",
                     SDL_GetError());
        CloseWindow();
        return false;
    }
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    // Whole-number scaling, letterboxed; 640 x 480 has square pixels.
    SDL_RenderSetLogicalSize(renderer_, kWidth, kHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    // The program's own arrow is the pointer; the system's would be a second.
    SDL_ShowCursor(SDL_DISABLE);

    // If the system pointer already rests over the window, start there.
    int wx = 0;
    int wy = 0;
    if (SDL_GetMouseFocus() == window_) {
        SDL_GetMouseState(&wx, &wy);
        float lx = 0;
        float ly = 0;
        SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
        latest_.x = ClampTo(static_cast<int>(lx), kWidth);
        latest_.y = ClampTo(static_cast<int>(ly), kHeight);
        reported_ = latest_;
    }

    Present();
    return true;
}

void WindowBackend::CloseWindow() {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    const bool had_sdl = window_ != nullptr || renderer_ != nullptr;
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (had_sdl) SDL_Quit();
}

void WindowBackend::Shutdown() {
    if (window_ != nullptr) {
        Present();
        CloseWindow();
    }
}

void WindowBackend::ActOnSignal() {
    const int sig = g_pending_signal;
    if (sig == 0 || ending_) return;
    ending_ = true;
    g_signal_taken = 1;
    g_pending_signal = 0;
    EndProgram(sig == SIGINT ? 130 : 143);
}

void WindowBackend::SlowPoll() {
    if (g_pending_signal != 0) ActOnSignal();
    if (window_ == nullptr) return;
    const uint64_t now = NowMicros();
    if (now - last_service_us_ >= kEventServiceUs) ServeEvents();
    PresentIfDue(now);
}

void WindowBackend::ServeEvents() {
    if (window_ == nullptr) return;
    last_service_us_ = NowMicros();
    SDL_Event event;
    while (window_ != nullptr && SDL_PollEvent(&event) != 0) HandleEvent(event);
}

void WindowBackend::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            if (!ending_) {
                ending_ = true;
                EndProgram(0);
            }
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    if (!ending_) {
                        ending_ = true;
                        EndProgram(0);
                    }
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    force_present_ = true;
                    break;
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
            // logical size (as SDL_RenderWindowToLogical does): 640 x 480
            // pixels, beyond the edges in the letterbox.
            latest_.x = ClampTo(event.motion.x, kWidth);
            latest_.y = ClampTo(event.motion.y, kHeight);
            QueuePointer(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int16_t bit = ButtonBit(event.button.button);
            if (bit == 0) break;
            latest_.x = ClampTo(event.button.x, kWidth);
            latest_.y = ClampTo(event.button.y, kHeight);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                latest_.buttons = static_cast<int16_t>(latest_.buttons | bit);
            } else {
                latest_.buttons = static_cast<int16_t>(latest_.buttons & ~bit);
            }
            QueuePointer(true);
            break;
        }
        default: break;
    }
}

void WindowBackend::QueuePointer(bool button_change) {
    const uint64_t now = NowMicros();
    // Consecutive movements collapse into one; a button change always gets
    // its own entry, so that the program sees every press and release.
    if (!button_change && !pointer_events_.empty() && !pointer_events_.back().button_change) {
        pointer_events_.back().state = latest_;
        pointer_events_.back().time_us = now;
        return;
    }
    pointer_events_.push_back(PointerEvent{latest_, button_change, now});
    // A program that never looks at the mouse must not make the queue grow
    // without end: the oldest changes are folded into what it will see.
    while (pointer_events_.size() > 1024) {
        reported_ = pointer_events_.front().state;
        pointer_events_.pop_front();
    }
}

PointerState WindowBackend::ReadPointer() {
    if (g_pending_signal != 0) ActOnSignal();
    if (window_ == nullptr) return reported_;

    ServeEvents();
    const bool drawn_since = Screen().generation != generation_at_pointer_read_;
    if (pointer_events_.empty() && !drawn_since) {
        // A board waiting for a click: nothing new, nothing drawn since the
        // last look. Resting here keeps the loop from burning a core.
        RestBriefly(1000, false);
    } else {
        PresentIfDue(NowMicros());
    }
    generation_at_pointer_read_ = Screen().generation;

    const uint64_t now = NowMicros();
    while (!pointer_events_.empty() && pointer_events_.front().time_us + kStaleButtonUs < now) {
        reported_ = pointer_events_.front().state;
        pointer_events_.pop_front();
    }
    // Hand out the changes one button change at a time: a press and its
    // release that both came in since the last look are seen as down now
    // and up at the next look, each at the position where it happened.
    while (!pointer_events_.empty()) {
        const PointerEvent event = pointer_events_.front();
        pointer_events_.pop_front();
        reported_ = event.state;
        if (event.button_change) break;
    }
    return reported_;
}

int WindowBackend::ReadClockSeconds() {
    if (g_pending_signal != 0) ActOnSignal();
    if (window_ != nullptr) {
        ServeEvents();
        const bool drawn_since = Screen().generation != generation_at_clock_read_;
        if (!drawn_since) {
            // WaitSeconds reading the clock again: show what is pending and
            // rest until the next look is worth making, but never past the
            // turn of the second.
            timespec ts{};
            clock_gettime(CLOCK_REALTIME, &ts);
            const uint64_t to_next_second_us = 1000000u - static_cast<uint64_t>(ts.tv_nsec) / 1000u;
            if (to_next_second_us <= 1000) {
                RestBriefly(to_next_second_us, true);
            } else {
                RestBriefly(1000, false);
            }
        } else if (PictureDirty()) {
            // A wait begins (or the periodic event drew during one).
            Present();
        }
        generation_at_clock_read_ = Screen().generation;
    }
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    return local.tm_sec;
}

void WindowBackend::RestBriefly(uint64_t max_us, bool exact) {
    const uint64_t start = NowMicros();
    if (PictureDirty()) {
        Present();
    } else {
        PresentIfDue(start);
    }
    const uint64_t spent = NowMicros() - start;
    if (spent >= max_us) return;
    const uint64_t left_us = max_us - spent;
    if (!exact || left_us >= 2000) {
        // The event queue's timeout counts whole milliseconds.
        const int timeout_ms = static_cast<int>(std::max<uint64_t>(1, left_us / 1000 - (exact ? 1 : 0)));
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            HandleEvent(event);
            ServeEvents();
        }
    }
    if (exact) SleepUntilMonotonic(start_us_ + start + max_us);
}

bool WindowBackend::PointerDirty() const {
    if (pointer_visible_ != shown_pointer_visible_) return true;
    return pointer_visible_ && (latest_.x != shown_pointer_x_ || latest_.y != shown_pointer_y_);
}

void WindowBackend::PresentIfDue(uint64_t now_us) {
    if (PictureDirty()) {
        if (now_us - up_to_date_us_ >= kFrameUs) Present();
        return;
    }
    up_to_date_us_ = now_us;
    if (PointerDirty() && now_us - last_present_us_ >= kPointerFrameUs) Present();
}

void WindowBackend::Delay(uint32_t us) {
    // The deadline is fixed now: presenting and serving events come out of
    // the pause, not on top of it.
    const uint64_t deadline = NowMicros() + us;
    if (g_pending_signal != 0) ActOnSignal();

    if (window_ != nullptr) {
        const uint64_t now = NowMicros();
        // Show the picture before the pause, unless the pause is too short
        // to hold a present and the window was up to date a moment ago; the
        // next poll point or pause then shows it.
        if ((PictureDirty() || PointerDirty()) &&
            (present_cost_us_ <= us || now - up_to_date_us_ >= kFrameUs)) {
            Present();
        }
        ServeEvents();
    }

    for (;;) {
        if (g_pending_signal != 0) ActOnSignal();
        const uint64_t now = NowMicros();
        if (now + kSpinUs >= deadline) break;
        const uint64_t wake = deadline - kSpinUs;
        if (window_ != nullptr && wake - now >= 2000) {
            // Serve the window while the pause lasts; one millisecond is
            // left over for the exact sleep below.
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, static_cast<int>((wake - now) / 1000 - 1)) != 0) {
                HandleEvent(event);
                ServeEvents();
                // The pointer may follow the mouse during a long pause when
                // a present still fits before the deadline.
                const uint64_t after = NowMicros();
                if (PointerDirty() && after - last_present_us_ >= kPointerFrameUs &&
                    after + 2 * present_cost_us_ + kSpinUs < deadline) {
                    Present();
                }
            }
            continue;
        }
        SleepUntilMonotonic(start_us_ + wake);
        break;
    }
    while (NowMicros() < deadline) {
        if (g_pending_signal != 0) ActOnSignal();
    }
}

void WindowBackend::Compose() {
    const ScreenState& screen = Screen();
    if (screen.mode == GraphicsMode) {
        shown_ = screen.pixels;
        shown_palette_ = screen.dac;
    } else {
        shown_palette_ = kTextPalette;
        std::fill(shown_.begin(), shown_.end(), uint8_t{0});
        for (int row = 0; row < 25; ++row) {
            for (int column = 0; column < 80; ++column) {
                const TextCell& cell = screen.cells[row * 80 + column];
                const uint8_t fg = cell.foreground & 15;
                const uint8_t bg = cell.background & 7;
                const auto& glyph = kConsoleFont[cell.ch];
                for (int r = 0; r < 16; ++r) {
                    uint8_t* out = &shown_[(kTextTop + row * 16 + r) * kWidth + column * 8];
                    const unsigned bits = glyph[r];
                    for (int b = 0; b < 8; ++b) out[b] = (bits & (0x80u >> b)) != 0 ? fg : bg;
                }
            }
        }
    }

    shown_pointer_visible_ = pointer_visible_;
    shown_pointer_x_ = latest_.x;
    shown_pointer_y_ = latest_.y;
    if (pointer_visible_) {
        for (int r = 0; r < kPointerHeight; ++r) {
            const int y = latest_.y + r;
            if (y >= kHeight) break;
            for (int c = 0; c < kPointerWidth; ++c) {
                const int x = latest_.x + c;
                if (x >= kWidth) break;
                const char p = kPointerShape[r][c];
                if (p == '#') shown_[y * kWidth + x] = 0;
                if (p == '.') shown_[y * kWidth + x] = 15;
            }
        }
    }
}

void WindowBackend::Present() {
    if (window_ == nullptr) return;
    const uint64_t start = NowMicros();
    const uint64_t generation = Screen().generation;
    Compose();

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

    presented_generation_ = generation;
    force_present_ = false;
    const uint64_t end = NowMicros();
    last_present_us_ = end;
    up_to_date_us_ = end;
    const uint64_t cost = end - start;
    // Follow rises at once and falls slowly, so short pauses are not
    // overrun after one lucky fast present.
    present_cost_us_ = cost > present_cost_us_ ? cost : (present_cost_us_ * 7 + cost) / 8;
}

void WindowBackend::ToggleFullscreen() {
    const bool fullscreen = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    SDL_SetWindowFullscreen(window_, fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    force_present_ = true;
}

void WindowBackend::SaveScreenshot() {
    // What the window shows, pointer included: present first, so that the
    // file and the window agree.
    Present();
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local{};
    localtime_r(&ts.tv_sec, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string name = std::string("mk3-") + stamp + ".png";
    // Two screenshots within one second keep both.
    for (int n = 2; std::ifstream(name).good(); ++n) {
        name = std::string("mk3-") + stamp + "-" + std::to_string(n) + ".png";
    }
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

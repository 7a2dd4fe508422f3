// The window's display thread: every SDL call of the program is in this
// file.
//
// The thread opens the window, turns the newest screen state the program
// handed over into a frame, draws the pointer over it wherever the mouse is
// (as a mouse driver did, even while the program is busy), serves the
// window's events and queues the mouse's changes for the program. While a
// script plays the pointer (--demo), the arrow is drawn where the script
// has it instead. It never makes the program's thread wait: what they share
// is the mailbox (host/window/sdl_display.h).
#include "host/window/sdl_display.h"
#include "host/locale/translate.h"
#include "host/window/window_backend.h"

#include <SDL.h>
#include <SDL_syswm.h>
#ifdef MK3_WINDOW_X11
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#endif

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/backends/share_link.h"
#include "host/capture/capture.h"
#include "host/display/frame.h"
#include "host/display/frame_layout.h"
#include "host/display/window_keys.h"
#include "host/display/window_signs.h"
#include "host/ending/end_signals.h"
#include "host/ending/output_failures.h"
#include "host/front/options.h"
#include "host/front/run_files.h"
#include "host/front/session_keeper.h"
#include "platform/file_names.h"

namespace host {
namespace {

using platform::PointerState;

const char* const kTitle = kProgramTitle;

// The display thread makes at most one frame per this interval; a change is
// still on screen within about a refresh.
constexpr uint64_t kMinFrameGapUs = 8000;

// The key as the table of the window's keys (host/display/window_keys.h)
// names it.
Key TableKey(SDL_Keycode key) {
    switch (key) {
        case SDLK_LEFT: return Key::kLeft;
        case SDLK_RIGHT: return Key::kRight;
        case SDLK_UP: return Key::kUp;
        case SDLK_DOWN: return Key::kDown;
        case SDLK_SPACE: return Key::kSpace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return Key::kEnter;
        case SDLK_ESCAPE: return Key::kEscape;
        case SDLK_F1: return Key::kF1;
        case SDLK_F4: return Key::kF4;
        case SDLK_F11: return Key::kF11;
        case SDLK_F12: return Key::kF12;
        case SDLK_PRINTSCREEN: return Key::kPrintScreen;
        case SDLK_q: return Key::kQ;
        case SDLK_c: return Key::kC;
        case SDLK_v: return Key::kV;
        case SDLK_l: return Key::kL;
        default: return Key::kNone;
    }
}

#ifdef MK3_WINDOW_X11
// The same for a key as X names it.
Key TableKey(KeySym key) {
    switch (key) {
        case XK_Left: return Key::kLeft;
        case XK_Right: return Key::kRight;
        case XK_Up: return Key::kUp;
        case XK_Down: return Key::kDown;
        case XK_space: return Key::kSpace;
        case XK_Return:
        case XK_KP_Enter: return Key::kEnter;
        case XK_Escape: return Key::kEscape;
        case XK_F1: return Key::kF1;
        case XK_F4: return Key::kF4;
        case XK_F11: return Key::kF11;
        case XK_F12: return Key::kF12;
        case XK_Print: return Key::kPrintScreen;
        case XK_q:
        case XK_Q: return Key::kQ;
        case XK_v:
        case XK_V: return Key::kV;
        case XK_l:
        case XK_L: return Key::kL;
        default: return Key::kNone;
    }
}
#endif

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

// Between the display thread's SDL_Init and its SDL_Quit, SDL's video
// (and on X its connection, with Xlib's lock) belong to that thread. A
// thread that stopped for good on a broken connection, or hangs on a
// display that does not answer, never gets to SDL_Quit: it then keeps them
// for the rest of the process, and nothing else may call SDL's video.
std::atomic<bool> display_thread_has_video{false};

#ifdef MK3_WINDOW_X11
// Xlib's own answer to a broken connection (a killed X server, a dropped
// remote display) is exit() from the thread that met it: the program's
// static destructors would run while its threads still work, and the run
// would end without its closing steps. The display thread meets it here
// instead, while the mailbox is set.
std::atomic<DisplayMailbox*> lost_display_mailbox{nullptr};
pthread_t display_thread_id;

extern "C" int OnDisplayConnectionLost(Display*) {
    DisplayMailbox* mailbox = lost_display_mailbox.load();
    if (mailbox == nullptr || pthread_equal(pthread_self(), display_thread_id) == 0) {
        // Only the display thread speaks to the window's display. Another
        // connection that breaks (a message box's, opened after the
        // window closed) ends the process at once, with no destructors,
        // rather than in Xlib's exit().
        static const char kMessage[] = "mk3: the display connection was lost\n";
        (void)!write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
        _exit(1);
    }
    {
        std::lock_guard lock(mailbox->mutex);
        mailbox->display_lost.store(true);
        mailbox->ready = true;
        mailbox->running = false;
    }
    mailbox->changed.notify_all();
    // Returning would let Xlib exit the process, and unwinding out of here
    // (pthread_exit) would run through Xlib's and SDL's frames with their
    // locks taken. The thread stops here for good, with Xlib's lock on the
    // dead connection still held: any SDL video call from another thread
    // would wait for it forever (SDL's message box undefines the window's
    // cursor first). The program's thread makes none: it ends the run
    // through its closing steps, ShowErrorBox shows nothing once this
    // thread has kept SDL's video (display_thread_has_video), and the
    // process ends around the parked thread.
    for (;;) pause();
}
#endif

class SdlWindow final : public SdlDisplay, private KeyActions {
public:
    SdlWindow(DisplayMailbox& mailbox, const DisplaySettings& settings)
        : mailbox_(mailbox), settings_(settings), captions_shown_(settings.captions_shown) {
        // For the tests alone, which cannot drop a file on a window: the
        // file MK3_TEST_DROP names is dropped on it once it is open. Taken
        // out of the environment, so that the run it starts drops nothing.
        if (const char* drop = std::getenv("MK3_TEST_DROP"); drop != nullptr && *drop != '\0') {
            test_drop_ = drop;
            unsetenv("MK3_TEST_DROP");
        }
    }

    void Run() override;
    void WakeLocked() override;

private:
    // What the window's keys do (host/display/window_keys.h).
    void MovePointer(int dx, int dy) override;
    void LeftButton(bool down) override;
    // Tells the run's controls (if it has them) whether fast-forward is held.
    void HoldFastForward(bool held) override {
        if (fast_forward_ != held && settings_.controls) settings_.controls->HoldFastForward(held);
        fast_forward_ = held;
    }
    void ToggleFullscreen() override;
    void SaveScreenshot() override;
    // Starts a recording of what the window shows, or ends it.
    void ToggleRecording() override;
    void RequestClose() override { mailbox_.close_requested.store(true); }
    void OpenPasted() override;
    void CopyShareLink() override;
    // Plays what the user dropped or pasted, a file or a link, in a fresh
    // run; what is neither is said in the title.
    void RequestOpen(std::string what);
    void ToggleHelp() override {
        help_shown_ = !help_shown_;
        force_render_ = true;
    }
    void HideHelp() override {
        if (!help_shown_) return;
        help_shown_ = false;
        force_render_ = true;
    }
    void ToggleCaptions() override {
        captions_shown_ = !captions_shown_;
        force_render_ = true;
    }
    // The caption to show now: "" when they are off or there is none.
    std::string CaptionShown() const {
        return captions_shown_ && settings_.captions ? settings_.captions->Text() : std::string();
    }

    uint64_t DisplayMicros() const { return MonotonicMicros() - mailbox_.start_us; }
    bool OpenWindow();
    void CloseWindow();
    // Waits up to timeout_ms for the window's events or a wake, and serves
    // the events.
    void WaitForEvents(int timeout_ms);
    void HandleEvent(const SDL_Event& event);
    // An event of the window system's own (X's), seen before SDL acts on it.
    void HandleSystemEvent(const SDL_SysWMmsg& message);
    void QueuePointer(PointerState state, bool button_change);
    void Render();
    // Where the arrow goes: the scripted pointer while a script plays, else
    // the mouse.
    PointerState ArrowPosition() const { return arrow_override_ ? *arrow_override_ : mouse_; }
    bool WindowManagerRuns();
    // The size the window really has on the screen, in pixels.
    void DrawableSize(int& width, int& height);
    // Renders the newest picture, so that a file made from the window's
    // picture and the window agree, and returns the folder such files go
    // to, made absolute for the messages that name them.
    std::string ShowNewestForSaving();
    // Names a file saved (or a failure) in the title for a while.
    void Notify(const std::string& notice);
    // Sets the title for what runs and what was just done; returns how many
    // milliseconds it stays as it is, at most timeout_ms.
    int UpdateTitle(int timeout_ms);

    DisplayMailbox& mailbox_;
    const DisplaySettings settings_;
    // Under the mailbox's mutex: a wake event is in SDL's queue.
    bool wake_pending_ = false;
    // Set before the mailbox says the display runs.
    uint32_t wake_event_ = 0;
    // On X: the display's connection, which the thread waits on, and the
    // program thread's wake (an eventfd); -1 elsewhere, where SDL's wait
    // and a wake event in SDL's queue serve.
    int x_fd_ = -1;
    int wake_fd_ = -1;

    // The display thread's own.
    SDL_Window* window_ = nullptr;
    SDL_Surface* shadow_ = nullptr;         // a 32-bit copy for window surfaces of other depths
    SDL_Surface* drawn_surface_ = nullptr;  // the window surface last drawn into
    FrameScaler scaler_;                    // as last drawn; mouse positions are read through its layout
    int windowed_width_ = 0;                // the window's size before it went full screen
    int windowed_height_ = 0;
    int windowed_x_ = 0;  // and its place, for a full screen made without a window manager
    int windowed_y_ = 0;
    bool covering_screen_ = false;  // full screen made by moving and sizing the window ourselves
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
    KeyDispatch keys_{*this};
    bool fast_forward_ = false;  // as the run's controls were last told
    bool help_shown_ = false;    // F1's help lies over the picture
    std::string title_shown_ = kTitle;
    std::string notice_;  // in the title until notice_until_us_
    uint64_t notice_until_us_ = 0;
    std::optional<uint64_t> recording_since_us_;  // the record key's recording runs
    bool offering_ = false;                       // the end's offer stands (DisplayMailbox::offering)
    std::string test_drop_;                       // MK3_TEST_DROP\'s file, dropped once the window is open
    // Answers the end's offer.
    void Answer(DisplayMailbox::Answer answer);

    bool captions_shown_;          // the caption line is on (C switches it)
    uint64_t caption_serial_ = 0;  // of the caption last drawn
};

void SdlWindow::WakeLocked() {
    if (!mailbox_.running) return;
    if (wake_fd_ >= 0) {
        const uint64_t one = 1;
        (void)!write(wake_fd_, &one, sizeof one);
        return;
    }
    if (wake_pending_) return;
    wake_pending_ = true;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

void SdlWindow::Run() {
    // Where processors are scarce, the program's exact pauses come before
    // the frames: this thread yields to it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 5);
    const bool opened = OpenWindow();
    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.ready = true;
        mailbox_.running = opened;
    }
    mailbox_.changed.notify_all();
    if (!opened) return;
    if (!test_drop_.empty()) {
        SDL_Event drop{};
        drop.type = SDL_DROPFILE;
        drop.drop.file = SDL_strdup(test_drop_.c_str());
        if (SDL_PushEvent(&drop) != 1) SDL_free(drop.drop.file);
    }

    for (;;) {
        bool quit = false;
        bool news = false;
        {
            std::lock_guard lock(mailbox_.mutex);
            quit = mailbox_.quit;
            arrow_override_ = mailbox_.scripted_pointer;
            if (mailbox_.offering != offering_) {
                offering_ = mailbox_.offering;
                force_render_ = true;
                // What was saved stays in the title while the offer stands.
                notice_ = offering_ ? mailbox_.saved : std::string();
                notice_until_us_ = offering_ ? UINT64_MAX : 0;
            }
            if (mailbox_.posted_seq != rendered_seq_) {
                source_ = mailbox_.posted;
                rendered_seq_ = mailbox_.posted_seq;
                // Drawn as the box that looks different (host/display/frame.h).
                news = true;
            }
        }
        const PointerState arrow = ArrowPosition();
        const bool pointer_moved =
            source_.pointer_visible && (arrow.x != shown_pointer_x_ || arrow.y != shown_pointer_y_);
        // A new caption redraws the whole window: its line may lie over
        // the picture.
        if (settings_.captions && settings_.captions->Serial() != caption_serial_) force_render_ = true;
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
        WaitForEvents(UpdateTitle(timeout_ms));
    }

    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.running = false;
    }
    CloseWindow();
    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.finished = true;
    }
    mailbox_.changed.notify_all();
}

void SdlWindow::WaitForEvents(int timeout_ms) {
    SDL_Event event;
    if (x_fd_ < 0) {
        if (SDL_WaitEventTimeout(&event, timeout_ms) != 0) {
            HandleEvent(event);
            while (SDL_PollEvent(&event) != 0) HandleEvent(event);
        }
        return;
    }
    // On X the thread waits on the display's connection and its own wake,
    // not in SDL's wait: SDL's wake event is sent by the waking thread
    // through a connection of its own, and the program's thread would then
    // speak X and could meet a broken connection itself. Events Xlib has
    // already read (with a reply) are taken first.
    SDL_PumpEvents();
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) timeout_ms = 0;
    pollfd fds[2] = {{x_fd_, POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    if (poll(fds, 2, timeout_ms) > 0 && (fds[1].revents & POLLIN) != 0) {
        uint64_t count = 0;
        (void)!read(wake_fd_, &count, sizeof count);
    }
    while (SDL_PollEvent(&event) != 0) HandleEvent(event);
}

bool SdlWindow::OpenWindow() {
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

    // Without a window the run ends at once, saying why and what to do
    // (the start-up check would take the missing window for an old
    // adapter). SDL_Init fails when no display answers where the
    // environment points; a window that fails after it had one.
    const auto fail = [this](bool no_display) {
        const std::string cause = SDL_GetError();
        std::string named;
        for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* value = std::getenv(variable);
            if (value != nullptr && *value != 0)
                named += std::string(named.empty() ? "" : ", ") + variable + "=" + value;
        }
        std::string why;
        if (named.empty()) {
            why = _("no display: set DISPLAY, or play the demo with --headless --demo");
        } else if (no_display) {
            why = Format(_("no display could be opened at %s (%s): start the program on a display, or play without "
                           "one with --headless --demo, or --headless --mouse FILE"),
                         named.c_str(), cause.c_str());
        } else {
            why = Format(_("cannot open a window on the display at %s (%s); play without one with --headless --demo, "
                           "or --headless --mouse FILE"),
                         named.c_str(), cause.c_str());
        }
        {
            std::lock_guard lock(mailbox_.mutex);
            mailbox_.no_window = why;
        }
        CloseWindow();
        return false;
    };

    if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail(true);
    display_thread_has_video.store(true);
    wake_event_ = SDL_RegisterEvents(1);
#ifdef MK3_WINDOW_X11
    // After SDL_Init, so that no handler of SDL's replaces it.
    display_thread_id = pthread_self();
    lost_display_mailbox.store(&mailbox_);
    XSetIOErrorHandler(OnDisplayConnectionLost);
    // The X server tells which keys are down each time the window gets the
    // keyboard (KeymapNotify), in order with the keys' own events: keys
    // held before then must not act (host/display/window_keys.h).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
#endif

    // As large as fits in most of the desktop (host/display/frame_layout.h);
    // the frame's own size when the desktop does not say how large it is.
    int width = kFrameWidth;
    int height = kFrameHeight;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        FirstWindowSize(usable.w, usable.h, settings_.scale, width, height);
    // Full screen from the start (--fullscreen, or as the last run ended):
    // F11 then gives the window its first size.
    windowed_width_ = width;
    windowed_height_ = height;
    const Uint32 flags = SDL_WINDOW_RESIZABLE | (settings_.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window_ == nullptr) return fail(false);
    // Any size the user likes; the picture follows, smaller than the frame
    // too, down to a quarter of it.
    SDL_SetWindowMinimumSize(window_, kFrameWidth / 2, kFrameHeight / 2);

    // The frame is drawn into the window's own surface, scaled here, and only the part that changed is sent to the
    // screen: the indicator's frames touch a corner of the picture, and a board waiting for a click then costs next to
    // nothing.
    if (SDL_GetWindowSurface(window_) == nullptr) return fail(false);
#ifdef MK3_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (wake_fd_ >= 0) x_fd_ = ConnectionNumber(info.info.x11.display);
    }
#endif
    // The program's own arrow is the pointer; the system's would be a second.
    SDL_ShowCursor(SDL_DISABLE);
    Render();

    // If the mouse already rests over the window, start there.
    if (SDL_GetMouseFocus() == window_) {
        int wx = 0;
        int wy = 0;
        SDL_GetMouseState(&wx, &wy);
        ToFramePixel(scaler_.layout(), wx, wy, mouse_.x, mouse_.y);
        QueuePointer(mouse_, false);
    }
    return true;
}

void SdlWindow::CloseWindow() {
    keys_.LetGo();
    if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    shadow_ = nullptr;
    drawn_surface_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    display_thread_has_video.store(false);
#ifdef MK3_WINDOW_X11
    lost_display_mailbox.store(nullptr);
#endif
    if (wake_fd_ >= 0) close(wake_fd_);
    wake_fd_ = -1;
    x_fd_ = -1;
}

void SdlWindow::HandleEvent(const SDL_Event& event) {
    if (event.type == wake_event_) {
        std::lock_guard lock(mailbox_.mutex);
        wake_pending_ = false;
        return;
    }
    switch (event.type) {
        case SDL_QUIT: mailbox_.close_requested.store(true); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: mailbox_.close_requested.store(true); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A held key's release goes to another window now.
                    keys_.LetGo();
                    break;
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SIZE_CHANGED: force_render_ = true; break;
                default: break;
            }
            break;
        case SDL_SYSWMEVENT: HandleSystemEvent(*event.syswm.msg); break;
        case SDL_DROPFILE:
        case SDL_DROPTEXT:
            if (event.drop.file != nullptr) {
                RequestOpen(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const Uint16 mod = event.key.keysym.mod;
            // The end's offer: Enter plays again, Esc ends (once the help
            // over the picture, if it is up, is hidden).
            const Key key = TableKey(event.key.keysym.sym);
            const bool plain = (mod & (KMOD_CTRL | KMOD_ALT | KMOD_SHIFT)) == 0;
            if (offering_ && event.type == SDL_KEYDOWN && event.key.repeat == 0 && plain &&
                (key == Key::kEnter || (key == Key::kEscape && !help_shown_))) {
                Answer(key == Key::kEnter ? DisplayMailbox::Answer::kAgain : DisplayMailbox::Answer::kEnd);
                break;
            }
            keys_.Handle(KeyEvent{TableKey(event.key.keysym.sym), event.type == SDL_KEYDOWN, event.key.repeat != 0,
                                  (mod & KMOD_SHIFT) != 0, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0});
            break;
        }
        case SDL_MOUSEMOTION:
            // Window pixels into frame pixels, through the layout shown.
            ToFramePixel(scaler_.layout(), event.motion.x, event.motion.y, mouse_.x, mouse_.y);
            QueuePointer(mouse_, false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int16_t bit = ButtonBit(event.button.button);
            if (bit == 0) break;
            ToFramePixel(scaler_.layout(), event.button.x, event.button.y, mouse_.x, mouse_.y);
            if (offering_ && event.type == SDL_MOUSEBUTTONDOWN) Answer(DisplayMailbox::Answer::kAgain);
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

void SdlWindow::HandleSystemEvent([[maybe_unused]] const SDL_SysWMmsg& message) {
#ifdef MK3_WINDOW_X11
    // Sent right after the window gets the keyboard: a bit for each key
    // down, byte N holding the keys 8N to 8N + 7. A key held since before
    // (xdotool keydown, or a key still down from the command that started
    // the program) would otherwise act at the server's first repeat of it.
    if (message.subsystem != SDL_SYSWM_X11 || message.msg.x11.event.type != KeymapNotify) return;
    const XKeymapEvent& keymap = message.msg.x11.event.xkeymap;
    Display* display = keymap.display;
    std::vector<Key> down;
    for (int code = 8; code < 256; ++code) {
        if ((keymap.key_vector[code / 8] & (1 << (code % 8))) == 0) continue;
        const Key key = TableKey(XkbKeycodeToKeysym(display, static_cast<KeyCode>(code), 0, 0));
        if (key != Key::kNone) down.push_back(key);
    }
    keys_.DownAtFocus(down);
#endif
}

void SdlWindow::MovePointer(int dx, int dy) {
    mouse_.x = static_cast<int16_t>(std::clamp(mouse_.x + dx, 0, kFrameWidth - 1));
    mouse_.y = static_cast<int16_t>(std::clamp(mouse_.y + dy, 0, kFrameHeight - 1));
    QueuePointer(mouse_, false);
}

void SdlWindow::LeftButton(bool down) {
    mouse_.buttons = static_cast<int16_t>(down ? mouse_.buttons | 1 : mouse_.buttons & ~1);
    QueuePointer(mouse_, true);
}

void SdlWindow::RequestOpen(std::string what) {
    while (!what.empty() && std::isspace(static_cast<unsigned char>(what.back()))) what.pop_back();
    what.erase(0, std::min(what.size(), what.find_first_not_of(" \t\r\n")));
    // A file manager's copy of a file is its file:// address; a link is
    // never one.
    if (what.rfind("file://", 0) == 0 && what.find("#s=") == std::string::npos) {
        what.erase(0, 7);
        if (what.rfind("localhost/", 0) == 0) what.erase(0, 9);
        std::string plain;
        for (size_t i = 0; i < what.size(); ++i) {
            if (what[i] == '%' && i + 2 < what.size() && std::isxdigit(static_cast<unsigned char>(what[i + 1])) &&
                std::isxdigit(static_cast<unsigned char>(what[i + 2]))) {
                plain += static_cast<char>(std::stoi(what.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                plain += what[i];
            }
        }
        what = plain.substr(0, plain.find('\n'));
    }
    std::error_code ec;
    const bool file = !what.empty() && std::filesystem::is_regular_file(what, ec);
    std::string script, error;
    if (!file && !(LooksLikeShareLink(what) && DecodeShareLink(what, script, error))) {
        Notify(what.empty() ? _("nothing to play was pasted") : _("not a session file or link"));
        return;
    }
    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.open_request = file ? std::filesystem::absolute(what, ec).string() : what;
        mailbox_.open_requested.store(true);
    }
    mailbox_.changed.notify_all();
}

void SdlWindow::OpenPasted() {
    char* text = SDL_GetClipboardText();
    RequestOpen(text != nullptr ? text : "");
    SDL_free(text);
}

void SdlWindow::CopyShareLink() {
    // The session playing, when it is a script; else the user's last kept
    // one. A replay writes into a folder of its own, which has none.
    const bool playing = !settings_.played_script.empty();
    const std::string kept =
        playing ? _("the session playing") : (std::filesystem::path(ShowNewestForSaving()) / kLastSessionName).string();
    std::string script = settings_.played_script, error;
    std::string link;
    if (playing || ReadScriptFile(kept, script, error)) link = ShareLinkOf(script);
    if (link.empty()) {
        Notify(_("no kept session to link"));
        return;
    }
    if (SDL_SetClipboardText(link.c_str()) != 0) {
        Notify(_("the link could not be copied"));
        return;
    }
    std::fprintf(stderr, _("mk3: the link of %s is on the clipboard: %s\n"), kept.c_str(), link.c_str());
    // Without a published page the link is its #s= part alone.
    Notify(*ShareLinkPage() != '\0' ? _("link copied") : _("link copied: its #s= part, for mk3's page or mk3 --mouse"));
}

void SdlWindow::Answer(DisplayMailbox::Answer answer) {
    {
        std::lock_guard lock(mailbox_.mutex);
        if (!mailbox_.offering || mailbox_.answer != DisplayMailbox::Answer::kNone) return;
        mailbox_.answer = answer;
    }
    mailbox_.changed.notify_all();
}

void SdlWindow::QueuePointer(PointerState state, bool button_change) {
    const uint64_t now = DisplayMicros();
    {
        std::lock_guard lock(mailbox_.mutex);
        mailbox_.clicks.Push(state, button_change, now);
    }
    mailbox_.changed.notify_all();
}

void SdlWindow::Render() {
    const PointerState arrow = ArrowPosition();
    ComposeFrame(source_, arrow.x, arrow.y, next_);
    shown_pointer_x_ = arrow.x;
    shown_pointer_y_ = arrow.y;
    last_render_us_ = DisplayMicros();

    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) {
        shown_ = next_;
        mailbox_.recording.Show(shown_, DisplayMicros());
        return;
    }
    // Laid out for the size the window really has: without a window
    // manager a full-screen request may leave it as it was, whatever SDL
    // believes.
    int width = 0;
    int height = 0;
    DrawableSize(width, height);
    const FrameLayout layout = LayoutFor(std::min(width, surface->w), std::min(height, surface->h), settings_.scale);
    const bool new_layout = layout != scaler_.layout();
    if (new_layout) scaler_ = FrameScaler(layout);
    // A change of colours redraws only the pixels of the colours changed
    // (the boards' indicator cycles a few colours of the banner).
    // With the help over it, the picture is drawn whole, the help after it;
    // so too under a caption drawn over the picture's bottom edge.
    if (settings_.captions) caption_serial_ = settings_.captions->Serial();
    // The end's offer takes the caption's line, beside the program's frame.
    const std::string caption = offering_ ? EndOfferLine() : CaptionShown();
    std::vector<std::string> caption_lines;
    const bool caption_over = !caption.empty() && CaptionPlaceOf(layout, caption, caption_lines).over_picture;
    const bool whole = force_render_ || new_layout || surface != drawn_surface_ || help_shown_ || caption_over;
    int x0 = 0, y0 = 0, x1 = kFrameWidth, y1 = kFrameHeight;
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
    const FrameScaler::Box box =
        scaler_.Draw(next_, colours, static_cast<uint32_t*>(target->pixels), target->pitch, x0, y0, x1, y1);
    // Into the window's pixels only: shown_, which screenshots and
    // recordings take, is the program's frame. Over the picture, not the
    // black beside it, where a darkened box would not show.
    if (help_shown_) {
        const FrameLayout& l = scaler_.layout();
        uint8_t* picture = static_cast<uint8_t*>(target->pixels) + l.top * target->pitch;
        DrawHelpOverlay(reinterpret_cast<uint32_t*>(picture) + l.left, target->pitch, l.picture_width, l.picture_height,
                        SDL_MapRGB(target->format, 255, 255, 255));
    }
    // Beside the program's frame too: under the picture, or over its edge.
    if (whole && !caption.empty())
        DrawCaptionLine(static_cast<uint32_t*>(target->pixels), target->pitch, scaler_.layout(), caption,
                        SDL_MapRGB(target->format, 255, 255, 160));
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);

    SDL_Rect rect{0, 0, surface->w, surface->h};
    if (!whole) rect = SDL_Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
    if (rect.w > 0 && rect.h > 0) {
        if (target != surface) SDL_BlitSurface(target, &rect, surface, &rect);
        SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    shown_ = next_;
    mailbox_.recording.Show(shown_, DisplayMicros());
    drawn_surface_ = surface;
    force_render_ = false;
}

void SdlWindow::DrawableSize(int& width, int& height) {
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

// Whether a window manager looks after the window: full screen is a request
// to it. One that follows the desktop conventions names itself on the root
// window; without one, nobody would act on the request.
bool SdlWindow::WindowManagerRuns() {
#ifdef MK3_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window_, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        Display* display = info.info.x11.display;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == None) return false;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* value = nullptr;
        const int got = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                                           &type, &format, &count, &after, &value);
        if (value != nullptr) XFree(value);
        return got == Success && type != None && count > 0;
    }
#endif
    return true;
}

void SdlWindow::ToggleFullscreen() {
    const bool fullscreen = covering_screen_ || (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!fullscreen) {
        SDL_GetWindowSize(window_, &windowed_width_, &windowed_height_);
        SDL_GetWindowPosition(window_, &windowed_x_, &windowed_y_);
        SDL_Rect screen{};
        if (!WindowManagerRuns() && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &screen) == 0) {
            // With nobody to ask, the window covers the screen itself.
            covering_screen_ = true;
            SDL_SetWindowPosition(window_, screen.x, screen.y);
            SDL_SetWindowSize(window_, screen.w, screen.h);
        } else {
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    } else {
        if (covering_screen_) {
            covering_screen_ = false;
            SDL_SetWindowPosition(window_, windowed_x_, windowed_y_);
        } else {
            SDL_SetWindowFullscreen(window_, 0);
        }
        // Back to the window's own size, and so its scale.
        if (windowed_width_ > 0) SDL_SetWindowSize(window_, windowed_width_, windowed_height_);
    }
    force_render_ = true;
    if (settings_.fullscreen_changed) settings_.fullscreen_changed(!fullscreen);
}

std::string SdlWindow::ShowNewestForSaving() {
    {
        std::lock_guard lock(mailbox_.mutex);
        arrow_override_ = mailbox_.scripted_pointer;
        if (mailbox_.posted_seq != rendered_seq_) {
            source_ = mailbox_.posted;
            rendered_seq_ = mailbox_.posted_seq;
        }
    }
    Render();
    std::error_code ec;
    const std::string folder = std::filesystem::absolute(platform::WriteFolder(), ec).string();
    return ec ? platform::WriteFolder() : folder;
}

void SdlWindow::SaveScreenshot() {
    // What the window shows, pointer included.
    const std::string path = NextScreenshotPath(ShowNewestForSaving(), std::time(nullptr));
    std::string error;
    if (WriteFramePng(path, shown_.pixels, shown_.palette, error)) {
        std::fprintf(stderr, _("mk3: screenshot saved as %s\n"), path.c_str());
        Notify(SavedNotice(std::filesystem::path(path).filename().string()));
    } else {
        ReportOutputFailure(OutputKind::kScreenshot, path, error);
        Notify(_("screenshot failed"));
    }
}
void SdlWindow::ToggleRecording() {
    if (mailbox_.recording.Running()) {
        const std::string path = mailbox_.recording.Stop(DisplayMicros());
        recording_since_us_.reset();
        if (!path.empty()) {
            std::fprintf(stderr, _("mk3: recording saved as %s\n"), path.c_str());
            Notify(SavedNotice(std::filesystem::path(path).filename().string()));
        } else {
            Notify(_("recording failed"));
        }
        return;
    }
    // From the picture the window shows now, into the screenshots' folder.
    const std::string path = NextRecordingPath(ShowNewestForSaving(), std::time(nullptr));
    std::string error;
    if (mailbox_.recording.Start(path, shown_, DisplayMicros(), error)) {
        std::fprintf(stderr, _("mk3: recording to %s (%s again to stop)\n"), path.c_str(), RecordingKeyNames().c_str());
        recording_since_us_ = DisplayMicros();
    } else {
        ReportOutputFailure(OutputKind::kRecording, path, error);
        Notify(_("recording failed"));
    }
}

void SdlWindow::Notify(const std::string& notice) {
    notice_ = notice;
    notice_until_us_ = DisplayMicros() + kTitleNoticeUs;
}

int SdlWindow::UpdateTitle(int timeout_ms) {
    const uint64_t now = DisplayMicros();
    if (!notice_.empty() && now >= notice_until_us_) notice_.clear();
    // A recording whose encoder failed has stopped by itself (and said so).
    if (recording_since_us_ && !mailbox_.recording.Running()) recording_since_us_.reset();
    std::optional<uint64_t> recording;
    if (recording_since_us_) recording = now - *recording_since_us_;
    // While someone else's session plays, the title says so and how to
    // take over.
    const std::string notice =
        notice_.empty() && arrow_override_ ? _("a shared session plays; the mouse takes over at its end") : notice_;
    const std::string title = WindowTitle(kTitle, recording, notice);
    if (title != title_shown_) {
        SDL_SetWindowTitle(window_, title.c_str());
        title_shown_ = title;
    }
    // Woken for the next second of the recording and the notice's end.
    uint64_t stays_us = static_cast<uint64_t>(timeout_ms) * 1000;
    if (!notice_.empty()) stays_us = std::min(stays_us, notice_until_us_ - now);
    if (recording) stays_us = std::min(stays_us, 1'000'000 - *recording % 1'000'000);
    return static_cast<int>((stays_us + 999) / 1000);
}
}  // namespace

namespace {

// SDL shows its box on X from a child process of its own, and waits for
// it whatever signal comes. Forked while this is set to the program's
// process, a child dies with the thread that forked it, and one whose
// parent is already gone ends before it shows anything.
std::atomic<pid_t> box_parent{0};

void DieWithBoxParent() {
    const pid_t parent = box_parent.load();
    if (parent == 0) return;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(0);
}

}  // namespace

void ShowErrorBox(const std::string& message) {
    // A display thread that never closed its window (the connection broke
    // under it, or the display stopped answering) still holds SDL's video:
    // a box would wait on it forever, and there is no screen to show it on
    // anyway. The message is on standard error already.
    if (display_thread_has_video.load()) return;
    // Asked to end already: no box to hold the program up.
    if (PendingEndSignal() != 0) return;
    static const bool registered = pthread_atfork(nullptr, nullptr, DieWithBoxParent) == 0;
    if (!registered) return;
    // Everything else is done: an end signal while the box is up ends the
    // program with its status, and the box's process goes with it, so that
    // no box outlives the program it speaks for.
    const EndSignalsExit end_at_once;
    box_parent.store(getpid());
    // The box needs no SDL_Init; SDL opens what it needs and closes it.
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "mk3", message.c_str(), nullptr);
    box_parent.store(0);
}

std::unique_ptr<SdlDisplay> CreateSdlDisplay(DisplayMailbox& mailbox, const DisplaySettings& settings) {
    return std::make_unique<SdlWindow>(mailbox, settings);
}

}  // namespace host

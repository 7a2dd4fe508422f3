// The window's display thread, and what it and the program's thread share.
//
// The program's thread (host/window/window_backend.cpp) hands screen states
// over through the mailbox and reads the mouse's changes from it; the
// display thread (host/window/sdl_display.cpp, the one file with SDL calls)
// opens the window, turns the newest state into frames and puts the
// window's mouse and keyboard into the mailbox's click queue.
#pragma once
#include <time.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "host/capture/capture.h"
#include "host/display/click_queue.h"
#include "host/display/display_backend.h"
#include "host/display/frame.h"
#include "platform/backend.h"

namespace host {

// The monotonic clock in microseconds; both threads count from the
// mailbox's start_us.
inline uint64_t MonotonicMicros() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// Everything here but start_us and close_requested is under mutex.
struct DisplayMailbox {
    explicit DisplayMailbox(uint64_t start) : start_us(start) {}

    const uint64_t start_us;
    std::mutex mutex;
    std::condition_variable changed;  // window opened or failed, pointer news
    // The newest screen state the program handed over, and its number.
    FrameSource posted;
    uint64_t posted_seq = 0;
    // The mouse's changes, stamped in microseconds since start_us.
    ClickQueue clicks;
    // Where a playing script has the pointer: the arrow is drawn there.
    std::optional<platform::PointerState> scripted_pointer;
    bool ready = false;     // the window is open, or the attempt failed
    bool running = false;   // the display thread serves the window and can be woken
    bool quit = false;      // the display thread draws the last frame and closes
    bool finished = false;  // the display thread has closed the window and returns
    std::atomic<bool> close_requested{false};
    // The end's offer of another session (DisplayBackend::OfferAnotherSession):
    // while one stands, the line that offers it and what was saved, and
    // the user's answer once given.
    bool offering = false;
    std::string saved;
    enum class Answer { kNone, kAgain, kEnd } answer = Answer::kNone;
    // A session the user dropped or pasted, to play from the start (the
    // run then ends as the close button ends it).
    std::string open_request;
    std::atomic<bool> open_requested{false};
    // Why no window was opened, and what to do, when none was (nothing
    // said yet: the program's thread ends the run saying it).
    std::string no_window;
    // The connection to the display broke. The display thread has stopped
    // for good (it never returns, so it is never joined); the program's
    // thread ends the run at its next operation.
    std::atomic<bool> display_lost{false};
    // The recording the record key runs, under a lock of its own: the
    // display thread starts it and feeds it, and the program's thread
    // completes it at the run's end, whatever became of the display.
    LiveRecording recording;
};

class SdlDisplay {
public:
    virtual ~SdlDisplay() = default;
    // The display thread's body: opens the window and says in the mailbox
    // whether it did (ready, running, then changed is notified), then draws
    // and serves the window until told to quit. When no window can be
    // opened it has said why in the mailbox (no_window) and returns. When the connection to
    // the display breaks, it says so in the mailbox (display_lost, ready,
    // not running, changed notified) and stops where it is, for good.
    virtual void Run() = 0;
    // Asks the display thread to look at the mailbox again; called with the
    // mailbox's mutex held.
    virtual void WakeLocked() = 0;
};

std::unique_ptr<SdlDisplay> CreateSdlDisplay(DisplayMailbox& mailbox, const DisplaySettings& settings);

}  // namespace host

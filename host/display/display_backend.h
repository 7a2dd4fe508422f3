// A backend with a display the user looks at (the window, the web page):
// besides the backend's calls it can draw its arrow where a pointer script
// has the pointer, instead of at the real mouse.
#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/display/captions.h"
#include "host/display/frame_layout.h"
#include "platform/backend.h"

namespace host {

class DisplayBackend : public platform::Backend {
public:
    // While a script plays the pointer: where the program's reads say it
    // is; nullopt hands the arrow back to the real mouse.
    virtual void ShowScriptedPointer(std::optional<platform::PointerState> where) = 0;
    // At the normal end of a run, before Shutdown: the display keeps its
    // last picture (the closing text screen), says what was saved (saved,
    // "" for nothing) and offers another session. True when the user took
    // it, false when they chose to end (or the display cannot ask).
    virtual bool OfferAnotherSession(const std::string& saved) {
        (void)saved;
        return false;
    }
    // The session the user asked to play instead (a file dropped on the
    // display, a link or file pasted), which ended the run: a --mouse
    // argument; "" when none was asked for.
    virtual std::string SessionToOpen() { return ""; }
};

// How many times faster the program's pauses, its clock and the paced
// drawing run while fast-forward is held (host/backends/fast_forward.h).
// Kept here, below the backends, so that the keys' help can say it too.
inline constexpr uint32_t kFastForwardFactor = 8;

// What the user changes of a run while it plays: the fast-forward key held
// or let go (the window's Alt+F12, the page's button), and the page's speed
// list (paced at the original speed or not; the window's speed is fixed for
// its run). Set on the display's thread or by the page, read on the
// program's thread by the fast-forward decorator and the pacing. One per
// run, made with its stack.
class RunControls {
public:
    void HoldFastForward(bool held) { fast_forward_.store(held, std::memory_order_relaxed); }
    bool FastForwardHeld() const { return fast_forward_.load(std::memory_order_relaxed); }
    void SetPaced(bool paced) { paced_.store(paced, std::memory_order_relaxed); }
    bool Paced() const { return paced_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> fast_forward_{false};
    std::atomic<bool> paced_{true};
};

// Makes the display of a build (the window, the web page) with the
// command line's settings for it. When no display
// can be opened, the backend it returns answers "" to Adapter() (so the
// start-up check ends the run) and has already said why on stderr.
struct DisplaySettings {
    ScaleMode scale = ScaleMode::kFit;  // how the picture fills the display
    bool fullscreen = false;            // the window starts filling the screen
    // Told, on the display's own thread, when the user goes to full screen
    // (true) or back; empty when the run keeps no settings.
    std::function<void(bool fullscreen)> fullscreen_changed;
    // Where the display says what the user changed of the run.
    std::shared_ptr<RunControls> controls;
    // The caption of what the screen shows (nullptr: none kept), and
    // whether the display shows it from the start.
    std::shared_ptr<const CaptionBoard> captions;
    bool captions_shown = false;
    // The text of the pointer script the run plays (a file's, a link's or
    // the demo's), empty when the mouse plays: the session the link key
    // links, rather than the user's last kept one.
    std::string played_script;
};
using DisplayFactory = std::unique_ptr<DisplayBackend> (*)(const DisplaySettings& settings);

}  // namespace host

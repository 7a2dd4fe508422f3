// The browser page's backend: the program runs on the page's one thread and
// gives it back to the browser at its waits (Asyncify turns
// emscripten_sleep into a return to the event loop and a resumption).
//
// The page must not freeze while the program draws, yet every sleep costs
// at least the browser's minimum timer (about 4 ms): so the program yields
// when 16 ms have passed since it last did, and at the reads of the pointer
// and the clock that find nothing new, never at every poll point. A pause
// makes up for what the previous one overran, so the pauses of a fade add
// up to their sum and not to the sum of each sleep's overshoot; but not
// for the time the page spent hidden (a background tab, whose timers the
// browser holds back) or frozen: on its return the program goes on at
// its pace, it does not rush through the pauses it missed.
//
// Frames are the shared ones (host/frame.h) turned into RGBA by the
// snapshot rule and handed to the page with the box that changed; the page
// lays its canvas out and scales the frame by the shared rule (the layout
// and the mapping of the pointer back come from here, mk3_layout and
// mk3_frame_point). The mouse, touch and keyboard changes that the page
// collects in a list are moved into the shared click queue at each look.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/click_queue.h"
#include "host/fast_forward.h"
#include "host/frame.h"
#include "host/idle_rest.h"
#include "host/period_pacing.h"
#include "host/snapshot.h"
#include "host/web/web_backend.h"
#include "platform/backend.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"

// clang-format off
// The page's side (host/web/shell.html keeps the rest of it in Module.mk3page).
// The frame's pixels x0 <= x < x1, y0 <= y < y1 changed.
EM_JS(void, mk3_page_present, (const uint8_t* rgba, int x0, int y0, int x1, int y1), {
    Module.mk3page.present(HEAPU8.subarray(rgba, rgba + 640 * 480 * 4), x0, y0, x1, y1);
});
EM_JS(void, mk3_page_scene, (const char* name), {
    Module.mk3page.scene(UTF8ToString(name));
});
// Moves the page's pointer changes into `out` (at most `capacity` of them,
// five int32 each: x, y, buttons, button change, microseconds since start)
// and returns how many; also returns the page's latest mouse position in
// out[capacity * 5], out[capacity * 5 + 1].
EM_JS(int, mk3_page_take_pointer, (int32_t* out, int capacity, double start_ms), {
    return Module.mk3page.takePointer(HEAP32, out >> 2, capacity, start_ms);
});
// The final frame as a PNG, for the screenshot button once the program has
// ended.
EM_JS(void, mk3_page_final_png, (const uint8_t* png, int size), {
    Module.mk3page.finalPng = HEAPU8.slice(png, png + size);
});
// Copies a committed output file into the saved folder and waits until the
// browser has stored it.
EM_ASYNC_JS(void, mk3_page_persist, (const char* path), {
    await Module.mk3page.persist(UTF8ToString(path));
});
// Gives the browser the thread for up to `ms`, or until the page's next
// pointer or key change, whichever comes first.
EM_ASYNC_JS(void, mk3_page_rest, (int ms), {
    await Module.mk3page.rest(ms);
});
// How often the page has been hidden since it started (visibilitychange).
EM_JS(int, mk3_page_hidings, (), {
    return Module.mk3page.hidings | 0;
});
// clang-format on

namespace host_web {

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// The page gets the thread back at least this often while the program
// draws: a display refresh.
constexpr uint64_t kYieldEveryUs = 16000;
// A pause sleeps in pieces of at most this length, so that the arrow
// follows the mouse during long pauses.
constexpr uint64_t kSleepPieceUs = 16000;
// Work between two pauses this short is a step of one effect (a fade sets
// the colours of a step), which the pauses' sum includes; half a frame, so
// that a collection of the page's garbage in a step does not count.
constexpr uint64_t kShortWorkUs = 8000;
// A pause that ended later than this was not held up by the browser's
// timers but by the page being hidden or frozen, or the machine stalling:
// the next pause does not make it up.
constexpr uint64_t kMostMadeUpUs = 250000;
// A browser timer, even one of 0 ms, fires no sooner than about this.
constexpr uint64_t kShortestSleepUs = 4000;
// A browser timer fires a millisecond late, and several while the page
// draws a frame: the last millisecond of a pause is waited out on the
// clock. A timer later than that is made up by the next pause (a fade's
// steps still add up to their sum); spinning longer would burn a core for
// every short pause, such as the indicator's wink on a waiting board.
constexpr uint64_t kSpinUs = 1000;
// The program's thread looks at the clock every this many poll points at
// most (a look is a call into the page).
constexpr uint32_t kPollsPerClockLook = 64;
constexpr int kPointerBatch = 64;
// How long the program rests when it looks at the pointer or the clock and
// finds nothing new: a display refresh, so the arrow still follows the
// mouse smoothly while a waiting board costs the page little. Every such
// rest is this long, just after a click too: the browser's timer could
// not make a shorter one anyway.
constexpr uint32_t kIdleMs = 16;
// A board waiting for a click sleeps until the page's next pointer change
// or until the program's one-second tick (the indicator) could next come,
// which it learns from the drawing a tick makes with nothing else going on:
// that tick fell due during the rest before it, so the next one falls due a
// second later, no sooner than that rest's start, and so on in its rhythm
// (not every tick draws: the indicator winks at every third). Around those
// moments the rests are kIdleMs again, so a tick is as punctual as before.
// A rest lasts at most kLongestRestUs, which bounds how late a tick of a
// timer started anew comes before its drawing is seen; with no tick seen
// yet, at most kRestUnknownUs.
constexpr uint64_t kTickUs = 1000000;
constexpr uint64_t kTickMarginUs = 4000;
constexpr uint64_t kLongestRestUs = 250000;
constexpr uint64_t kRestUnknownUs = 50000;
constexpr host::IdleRest::Lengths kRests{.brisk_for_us = 0, .brisk_rest_us = 0, .idle_rest_us = kIdleMs * 1000};

class WebBackend;
WebBackend* g_backend = nullptr;

class WebBackend final : public host::DisplayBackend {
public:
    WebBackend() : start_ms_(emscripten_get_now()) { g_backend = this; }
    ~WebBackend() override { g_backend = nullptr; }

    uint64_t NowMicros() override { return now_us_; }
    void Delay(uint32_t us) override;
    platform::PointerState ReadPointer() override;
    int ReadClockSeconds() override;
    void Poll() override {
        if (++polls_ < kPollsPerClockLook) return;
        polls_ = 0;
        LookAtClock();
        if (now_us_ - last_yield_us_ >= kYieldEveryUs) Yield(0);
    }
    void PointerVisible(bool visible) override { pointer_visible_ = visible; }
    std::string Adapter() override { return "VGA"; }
    bool MouseInstalled() override { return true; }
    // The page has whatever memory the browser gives it.
    int32_t FreeMemory() override { return 1 << 30; }
    void Shutdown() override {
        Present(true);
        const std::vector<uint8_t> png = Screenshot();
        mk3_page_final_png(png.data(), static_cast<int>(png.size()));
    }
    void ShowScriptedPointer(std::optional<platform::PointerState> where) override { scripted_ = where; }

    // The frame on the canvas as a PNG (the screenshot button), written by
    // the snapshots' writer; empty when it cannot be.
    std::vector<uint8_t> Screenshot() const;

private:
    uint64_t LookAtClock() {
        now_us_ = static_cast<uint64_t>((emscripten_get_now() - start_ms_) * 1000.0);
        return now_us_;
    }
    // Hands the thread to the browser for about `ms` (at least its minimum
    // timer), the picture up to date first.
    void Yield(uint32_t ms) {
        TakePointerChanges();
        Present(false);
        emscripten_sleep(ms);
        LookAtClock();
        last_yield_us_ = now_us_;
        TakePointerChanges();
        Present(false);
        NoteScene();
    }
    // A waiting board's rest: up to `us`, cut short by a pointer change.
    void Rest(uint64_t us) {
        TakePointerChanges();
        Present(false);
        const uint64_t began = now_us_;
        mk3_page_rest(static_cast<int>((us + 999) / 1000));
        LookAtClock();
        rest_began_us_ = began;
        rest_ended_us_ = now_us_;
        last_yield_us_ = now_us_;
        TakePointerChanges();
        Present(false);
        NoteScene();
    }
    // How long a board waiting for a click rests now (see kTickUs).
    uint64_t WaitingRestUs() {
        if (!tick_seen_) return kRestUnknownUs;
        while (now_us_ >= next_tick_earliest_us_ + tick_window_us_) next_tick_earliest_us_ += kTickUs;
        const uint64_t window_start = next_tick_earliest_us_ - kTickMarginUs;
        if (now_us_ < window_start) return std::clamp<uint64_t>(window_start - now_us_, kIdleMs * 1000, kLongestRestUs);
        return kIdleMs * 1000;
    }
    void TakePointerChanges();
    platform::PointerState Arrow() const { return scripted_ ? *scripted_ : mouse_; }
    // Puts the frame on the canvas when the screen, the pointer's visibility
    // or the arrow's place changed since the last one (or always).
    void Present(bool always);
    void NoteScene() {
        const std::string& scene = platform::CurrentSceneName();
        if (scene != shown_scene_) {
            shown_scene_ = scene;
            mk3_page_scene(scene.c_str());
        }
    }

    const double start_ms_;
    uint64_t now_us_ = 0;
    uint64_t last_yield_us_ = 0;
    // The last pause, while no read of the pointer or the clock came since.
    bool pause_chain_ = false;
    uint64_t pause_deadline_us_ = 0;
    uint64_t pause_returned_us_ = 0;
    int pause_hidings_ = 0;  // the page's hidings when it began
    uint32_t polls_ = 0;
    bool pointer_visible_ = false;
    std::optional<platform::PointerState> scripted_;
    platform::PointerState mouse_;  // where the page last saw the mouse
    host::ClickQueue clicks_;
    host::IdleRest idle_{kRests};
    bool last_read_rested_ = false;  // the last read of the pointer rested
    uint64_t rest_began_us_ = 0;     // the last rest's start and end
    uint64_t rest_ended_us_ = 0;
    bool tick_seen_ = false;
    uint64_t next_tick_earliest_us_ = 0;
    uint64_t tick_window_us_ = 0;  // how long after the earliest it may come

    // What the canvas shows.
    bool presented_ = false;
    uint64_t shown_generation_ = 0;
    bool shown_pointer_visible_ = false;
    platform::PointerState shown_arrow_;
    std::string shown_scene_;
    host::FrameSource source_;
    host::Frame shown_;
    host::Frame next_;
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(kWidth * kHeight * 4, 255);
};

void WebBackend::Delay(uint32_t us) {
    // Pauses in a row (a fade's steps) last their sum: what the sleep of
    // the previous pause overran comes off this one, and so does a step
    // between them as short as a program's own work between two pauses.
    // Longer work is the program's, and the pause starts after it.
    LookAtClock();
    uint64_t start = now_us_;
    const int hidings = mk3_page_hidings();
    if (pause_chain_ && (hidings != pause_hidings_ || pause_returned_us_ - pause_deadline_us_ > kMostMadeUpUs))
        pause_chain_ = false;
    if (pause_chain_) {
        const uint64_t overran = pause_returned_us_ - pause_deadline_us_;
        start = now_us_ - pause_returned_us_ <= kShortWorkUs ? pause_deadline_us_
                                                             : now_us_ - std::min<uint64_t>(overran, us);
    }
    const uint64_t deadline = start + us;
    Present(false);
    NoteScene();
    while (LookAtClock() < deadline) {
        const uint64_t remaining = deadline - now_us_;
        if (remaining >= kShortestSleepUs + kSpinUs) {
            Yield(static_cast<uint32_t>(std::min(remaining - kSpinUs, kSleepPieceUs) / 1000));
        } else if (now_us_ - last_yield_us_ >= kYieldEveryUs) {
            // Short pauses in a row are waited out on the clock, but the
            // page still gets its frame; this pause ends late then, and the
            // next ones catch up from its deadline.
            Yield(0);
        }
    }
    pause_chain_ = true;
    pause_deadline_us_ = deadline;
    pause_returned_us_ = now_us_;
    pause_hidings_ = hidings;
}

platform::PointerState WebBackend::ReadPointer() {
    pause_chain_ = false;
    LookAtClock();
    TakePointerChanges();
    const bool news = clicks_.HasNews(now_us_);
    const uint64_t rest_us = idle_.PointerRest(news, platform::Screen().generation, now_us_);
    // Drawn since a read that rested, with no change of the pointer: the
    // tick's drawing.
    if (rest_us == 0 && !news && last_read_rested_) {
        tick_seen_ = true;
        next_tick_earliest_us_ = rest_began_us_ + kTickUs;
        tick_window_us_ = rest_ended_us_ - rest_began_us_ + kTickMarginUs;
    }
    last_read_rested_ = rest_us != 0;
    if (rest_us != 0) {
        // A board waiting for a click: give the page the thread until the
        // pointer changes or the tick is due; a click meanwhile waits in
        // the queue.
        Rest(WaitingRestUs());
    } else if (now_us_ - last_yield_us_ >= kYieldEveryUs) {
        Yield(0);
    }
    const platform::PointerState state = clicks_.Read(LookAtClock());
    idle_.PointerRead(state, now_us_);
    return state;
}

int WebBackend::ReadClockSeconds() {
    pause_chain_ = false;
    // WaitSeconds reading the clock again with nothing drawn rests; so does
    // a read that comes when the page is due its frame.
    const bool rest = idle_.ClockRest(platform::Screen().generation) != 0;
    if (rest || now_us_ - last_yield_us_ >= kYieldEveryUs) Yield(kIdleMs);
    LookAtClock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_sec;
}

void WebBackend::TakePointerChanges() {
    std::array<int32_t, kPointerBatch * 5 + 2> batch{};
    for (;;) {
        const int n = mk3_page_take_pointer(batch.data(), kPointerBatch, start_ms_);
        for (int i = 0; i < n; ++i) {
            const int32_t* e = &batch[i * 5];
            const platform::PointerState state{static_cast<int16_t>(e[0]), static_cast<int16_t>(e[1]),
                                               static_cast<int16_t>(e[2])};
            clicks_.Push(state, e[3] != 0, static_cast<uint64_t>(std::max(0, e[4])));
        }
        mouse_.x = static_cast<int16_t>(batch[kPointerBatch * 5]);
        mouse_.y = static_cast<int16_t>(batch[kPointerBatch * 5 + 1]);
        if (n < kPointerBatch) break;
    }
}

void WebBackend::Present(bool always) {
    const platform::ScreenState& screen = platform::Screen();
    const platform::PointerState arrow = Arrow();
    const bool arrow_moved = pointer_visible_ && (arrow.x != shown_arrow_.x || arrow.y != shown_arrow_.y);
    if (!always && presented_ && screen.generation == shown_generation_ && pointer_visible_ == shown_pointer_visible_ &&
        !arrow_moved)
        return;
    host::CaptureFrameSource(pointer_visible_, source_);
    host::ComposeFrame(source_, arrow.x, arrow.y, next_);
    int x0 = 0, y0 = 0, x1 = kWidth, y1 = kHeight;
    if (presented_ && !host::ChangedBox(shown_, next_, x0, y0, x1, y1)) {
        x0 = y0 = x1 = y1 = 0;
    }
    shown_ = next_;
    std::array<std::array<uint8_t, 4>, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const auto& level = shown_.palette[i];
        colours[i] = {host::Level8(level[0]), host::Level8(level[1]), host::Level8(level[2]), 255};
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = &rgba_[(y * kWidth + x0) * 4];
        for (int x = x0; x < x1; ++x) {
            const auto& c = colours[shown_.pixels[y * kWidth + x] & 15];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 4;
        }
    }
    if (x1 > x0) mk3_page_present(rgba_.data(), x0, y0, x1, y1);
    presented_ = true;
    shown_generation_ = screen.generation;
    shown_pointer_visible_ = pointer_visible_;
    shown_arrow_ = arrow;
}

std::vector<uint8_t> WebBackend::Screenshot() const { return host::EncodeFramePng(shown_.pixels, shown_.palette); }

}  // namespace

std::unique_ptr<host::DisplayBackend> CreateWebDisplay(const host::DisplaySettings&) {
    return std::make_unique<WebBackend>();
}

void PersistCommittedFile(const std::string& path) { mk3_page_persist(path.c_str()); }

}  // namespace host_web

// The page's speed list: 1 the original speed, 0 unpaced. It applies at
// once to the running program, and before main to the run about to start.
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_set_speed(int original) { host::SetPeriodPacing(original != 0); }

// The screenshot button: the frame on the canvas as a paletted PNG, kept
// until the next call. Returns its size; *data points at the bytes.
extern "C" EMSCRIPTEN_KEEPALIVE int mk3_screenshot(const uint8_t** data) {
    static std::vector<uint8_t> png;
    if (host_web::g_backend == nullptr) return 0;
    png = host_web::g_backend->Screenshot();
    *data = png.data();
    return static_cast<int>(png.size());
}

// The page's layout of the picture in a drawable of w x h device pixels
// (host/frame.h): out gets left, top, width, height and the whole numbers
// the frame is enlarged by across and down before the linear step.
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_layout(int w, int h, int integer, int32_t* out) {
    const host::FrameLayout l = host::LayoutFor(w, h, integer != 0 ? host::ScaleMode::kInteger : host::ScaleMode::kFit);
    out[0] = l.left;
    out[1] = l.top;
    out[2] = l.picture_width;
    out[3] = l.picture_height;
    out[4] = host::SharpMultiple(host::kFrameWidth, l.picture_width);
    out[5] = host::SharpMultiple(host::kFrameHeight, l.picture_height);
}

// The frame pixel under the device pixel (x, y) of that drawable, as
// x + 65536 y.
extern "C" EMSCRIPTEN_KEEPALIVE int mk3_frame_point(int w, int h, int integer, int x, int y) {
    const host::FrameLayout l = host::LayoutFor(w, h, integer != 0 ? host::ScaleMode::kInteger : host::ScaleMode::kFit);
    int16_t fx = 0, fy = 0;
    host::ToFramePixel(l, x, y, fx, fy);
    return fx + 65536 * fy;
}

// The page's fast-forward key or button: held (1) or let go (0). The run's
// pauses and paced drawing go kFastForwardFactor times faster while held.
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_fast_forward(int held) { host::SetFastForward(held != 0); }

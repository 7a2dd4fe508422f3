// The browser page's backend: the program runs on the page's one thread and
// gives it back to the browser at its waits (Asyncify turns a sleep into a
// return to the event loop and a resumption).
//
// The page must not freeze while the program draws, yet every yield costs
// at least the browser's minimum timer (about 4 ms): so the program yields
// when 16 ms have passed since it last did, and at the reads of the pointer
// and the clock that find nothing new, never at every poll point. A board
// waiting for a click sleeps until the pointer changes or the program's
// periodic event falls due, so that it costs the page next to nothing. A pause
// makes up for what the previous one overran, so the pauses of a fade add
// up to their sum and not to the sum of each sleep's overshoot; but not
// for the time the page spent hidden (a background tab, whose timers the
// browser holds back) or frozen: on its return the program goes on at
// its pace, it does not rush through the pauses it missed.
//
// Frames are the shared ones (host/display/frame.h) turned into RGBA by the
// snapshot rule and handed to the page with the box that changed; the page
// lays its canvas out and scales the frame by the shared rule (the layout
// and the mapping of the pointer back come from here, mk3_layout and
// mk3_frame_point). The mouse, touch and keyboard changes that the page
// collects in a list are moved into the shared click queue at each look.
//
// The page's GIF recording is the native GIF writer fed with the frames the
// canvas is given, each at the moment it is shown, so its pictures are the
// program's own (the arrow in them, as on the canvas), not the canvas
// stream's.
#include <emscripten.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/backends/period_pacing.h"
#include "host/capture/capture.h"
#include "host/display/click_queue.h"
#include "host/display/frame.h"
#include "host/display/frame_layout.h"
#include "host/display/idle_rest.h"
#include "host/web/web_backend.h"
#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"

// clang-format off
// The page's side (host/web/page/start.js keeps the rest of it in Module.mk3page).
// The frame's pixels x0 <= x < x1, y0 <= y < y1 changed; the frame is
// `size` bytes of RGBA.
EM_JS(void, mk3_page_present, (const uint8_t* rgba, int size, int x0, int y0, int x1, int y1), {
    Module.mk3page.present(HEAPU8.subarray(rgba, rgba + size), x0, y0, x1, y1);
});
// The caption of the frame about to be shown ("" for none).
EM_JS(void, mk3_page_caption, (const char* text), {
    Module.mk3page.caption(UTF8ToString(text));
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
// Gives the browser the thread for `ms` within a pause, on the page's most
// punctual timer, and how long at least such a sleep lasts in microseconds
// (a timer set from a timer's callback waits at least 4 ms, which the
// task scheduler's delayed tasks do not).
EM_ASYNC_JS(void, mk3_page_sleep, (int ms), {
    await Module.mk3page.sleep(ms);
});
EM_JS(int, mk3_page_shortest_sleep_us, (), {
    return Module.mk3page.shortestSleepUs;
});
// Gives the browser the thread for up to `ms`, or until the page's next
// pointer or key change, whichever comes first.
EM_ASYNC_JS(void, mk3_page_rest, (int ms), {
    await Module.mk3page.rest(ms);
});
// A GIF recording ended: its bytes (size 0 and why when it failed), for the
// page to save.
EM_JS(void, mk3_page_gif, (const uint8_t* bytes, int size, const char* error), {
    Module.mk3page.gif(HEAPU8.slice(bytes, bytes + size), UTF8ToString(error));
});
// How often the page has been hidden since it started (visibilitychange).
EM_JS(int, mk3_page_hidings, (), {
    return Module.mk3page.hidings | 0;
});
// clang-format on

namespace host::web {

namespace {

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
// A browser timer fires up to a millisecond late, and several while the
// page draws a frame: a pause sleeps until this long before its end and
// waits the rest out on the clock. A timer later than that is made up by
// the next pause (a fade's steps still add up to their sum).
constexpr uint64_t kSpinUs = 1000;
// The program's thread looks at the clock every this many poll points at
// most (a look is a call into the page).
constexpr uint32_t kPollsPerClockLook = 64;
constexpr int kPointerBatch = 64;
// How long the program rests when it reads the pointer or the clock and
// finds nothing new, while it cannot sleep longer: a display refresh, so
// the arrow still follows the mouse smoothly.
constexpr uint32_t kIdleMs = 16;
// A board waiting for a click sleeps until the page's next pointer or key
// change or until the program's periodic event (the indicator's tick)
// falls due, as the event tells the platform; at most this long, which
// only matters with the event off. Not for kBriskUs after the pointer
// changed, though: a board that saw a click tests its rectangles one read
// each, and the click's place is held for it only a moment (ClickQueue),
// so a long rest woken by the mouse leaving would have it miss the click.
constexpr uint64_t kLongestRestUs = 1000000;
constexpr uint64_t kBriskUs = 200000;
constexpr host::IdleRest::Lengths kRests{
    .brisk_for_us = kBriskUs, .brisk_rest_us = kIdleMs * 1000, .idle_rest_us = kIdleMs * 1000};

class WebBackend;
WebBackend* g_backend = nullptr;
// The speed list's choice made before the run's display exists.
bool g_paced_at_start = true;

class WebBackend final : public host::DisplayBackend {
public:
    WebBackend(std::shared_ptr<host::RunControls> controls, std::shared_ptr<const host::CaptionBoard> captions)
        : start_ms_(emscripten_get_now()),
          shortest_sleep_us_(mk3_page_shortest_sleep_us()),
          controls_(std::move(controls)),
          captions_(std::move(captions)) {
        g_backend = this;
    }
    ~WebBackend() override { g_backend = nullptr; }

    uint64_t NowMicros() override { return now_us_; }
    void Delay(uint32_t us) override;
    // The page's fast-forward key or button, and its speed list.
    void HoldFastForward(bool held) {
        if (controls_) controls_->HoldFastForward(held);
    }
    void SetPaced(bool paced) {
        if (controls_) controls_->SetPaced(paced);
    }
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
        // The end stops a recording, the last picture in it.
        StopGif();
    }
    void ShowScriptedPointer(std::optional<platform::PointerState> where) override { scripted_ = where; }

    // The frame on the canvas as a PNG (the screenshot button), written by
    // the snapshots' writer; empty when it cannot be.
    std::vector<uint8_t> Screenshot() const;
    // Starts a GIF of what the canvas shows from now on; "" or why not.
    bool StartGif(std::string& error);
    // Ends it with the picture on show now; the file goes to the page
    // (mk3_page_gif). Nothing when none runs.
    void StopGif();

private:
    std::shared_ptr<host::RunControls> controls_;
    // The caption of what the screen shows, handed to the page with the
    // frame it belongs to; the page shows it or not (its switch).
    std::shared_ptr<const host::CaptionBoard> captions_;
    uint64_t caption_serial_ = 0;
    uint64_t LookAtClock() {
        now_us_ = static_cast<uint64_t>((emscripten_get_now() - start_ms_) * 1000.0);
        return now_us_;
    }
    // Hands the thread to the browser, the picture up to date first: for
    // about `ms` (at least its minimum timer) as a sleep of a pause, or
    // with 0 for a moment in which it can draw a frame.
    void Yield(uint32_t ms) {
        TakePointerChanges();
        Present(false);
        if (ms == 0) {
            emscripten_sleep(0);
        } else {
            mk3_page_sleep(static_cast<int>(ms));
        }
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
        mk3_page_rest(static_cast<int>((us + 999) / 1000));
        LookAtClock();
        last_yield_us_ = now_us_;
        TakePointerChanges();
        Present(false);
        NoteScene();
    }
    // How long a board waiting for a click rests now: until the periodic
    // event falls due; once it has, not at all, for the next poll point to
    // serve it, and should none do so, a display refresh at a time.
    uint64_t WaitingRestUs() {
        const uint64_t due = platform::TimerDueMicros();
        if (due > now_us_) return std::min(due - now_us_, kLongestRestUs);
        if (due == unserved_due_us_) return kIdleMs * 1000;
        unserved_due_us_ = due;
        return 0;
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
    const uint64_t shortest_sleep_us_;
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
    uint64_t unserved_due_us_ = kNoTimerDue;  // the event's due time a read found passed

    // What the canvas shows.
    bool presented_ = false;
    uint64_t shown_generation_ = 0;
    bool shown_pointer_visible_ = false;
    platform::PointerState shown_arrow_;
    std::string shown_scene_;
    host::FrameSource source_;
    // The frame on the canvas and the one made to compare with it, which
    // trade places when the new one is shown (a copy of a frame would cost
    // a waiting board's every wink of the indicator).
    std::unique_ptr<host::Frame> shown_ = std::make_unique<host::Frame>();
    std::unique_ptr<host::Frame> next_ = std::make_unique<host::Frame>();
    std::vector<uint8_t> rgba_ = std::vector<uint8_t>(ScreenWidth * ScreenHeight * 4, 255);

    // The GIF being recorded, written into the page's memory, and its
    // start on the page's clock.
    std::unique_ptr<host::RecordingEncoder> gif_;
    double gif_start_ms_ = 0;
    std::unique_ptr<host::RecordPicture> gif_picture_ = std::make_unique<host::RecordPicture>();
    // The picture of the frame on the canvas, and its moment in the GIF.
    const host::RecordPicture& ShownPicture() {
        host::PictureOf(*shown_, *gif_picture_);
        return *gif_picture_;
    }
    uint64_t GifMicros() const {
        return static_cast<uint64_t>(std::max(0.0, emscripten_get_now() - gif_start_ms_) * 1000.0);
    }
};

// The GIF is made in the page's memory file system and handed over whole.
constexpr const char* kGifPath = "/mk3-recording.gif";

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
    // A pause sleeps in pieces, each leaving the next at least a timer's
    // length, and waits only its last moments out on the clock, so that a
    // waiting board's indicator spins little: one too short for any timer
    // is waited out whole.
    while (LookAtClock() < deadline) {
        const uint64_t remaining = deadline - now_us_;
        if (remaining >= shortest_sleep_us_ + kSpinUs) {
            uint64_t piece = remaining - kSpinUs;
            if (piece > kSleepPieceUs) piece = std::min(kSleepPieceUs, piece - shortest_sleep_us_ - kSpinUs);
            Yield(static_cast<uint32_t>(std::max<uint64_t>(piece / 1000, 1)));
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
    uint64_t rest_us = idle_.PointerRest(news, platform::Screen().generation, now_us_);
    // While a script plays the pointer its next line may come at any
    // moment, with no event of the page to cut the rest short.
    if (rest_us != 0 && !scripted_ && !idle_.JustChanged(now_us_)) rest_us = WaitingRestUs();
    if (rest_us != 0) {
        // A board waiting for a click: give the page the thread until the
        // pointer changes or the tick is due; a click meanwhile waits in
        // the queue.
        Rest(rest_us);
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
    // In the same turn of the page as the frame below, so that both show
    // in one paint.
    if (captions_ && captions_->Serial() != caption_serial_) {
        caption_serial_ = captions_->Serial();
        mk3_page_caption(captions_->Text().c_str());
    }
    if (!always && presented_ && screen.generation == shown_generation_ && pointer_visible_ == shown_pointer_visible_ &&
        !arrow_moved)
        return;
    host::CaptureFrameSource(screen, pointer_visible_, source_);
    host::ComposeFrame(source_, arrow.x, arrow.y, *next_);
    int x0 = 0, y0 = 0, x1 = ScreenWidth, y1 = ScreenHeight;
    if (presented_ && !host::ChangedBox(*shown_, *next_, x0, y0, x1, y1)) {
        x0 = y0 = x1 = y1 = 0;
    }
    std::swap(shown_, next_);
    std::array<std::array<uint8_t, 4>, 16> colours{};
    for (int i = 0; i < 16; ++i) {
        const auto& level = shown_->palette[i];
        colours[i] = {host::Level8(level[0]), host::Level8(level[1]), host::Level8(level[2]), 255};
    }
    for (int y = y0; y < y1; ++y) {
        uint8_t* out = &rgba_[(y * ScreenWidth + x0) * 4];
        for (int x = x0; x < x1; ++x) {
            const auto& c = colours[shown_->pixels[y * ScreenWidth + x] & 15];
            out[0] = c[0];
            out[1] = c[1];
            out[2] = c[2];
            out += 4;
        }
    }
    if (x1 > x0) mk3_page_present(rgba_.data(), static_cast<int>(rgba_.size()), x0, y0, x1, y1);
    if (gif_ && x1 > x0 && !gif_->Show(ShownPicture(), GifMicros())) StopGif();
    presented_ = true;
    shown_generation_ = screen.generation;
    shown_pointer_visible_ = pointer_visible_;
    shown_arrow_ = arrow;
}

std::vector<uint8_t> WebBackend::Screenshot() const { return host::EncodeFramePng(shown_->pixels, shown_->palette); }

bool WebBackend::StartGif(std::string& error) {
    if (gif_) {
        error = "a recording runs already";
        return false;
    }
    if (!presented_) {
        error = "nothing is shown yet";
        return false;
    }
    gif_ = host::OpenRecording(kGifPath, host::RecordFormat::kGif, error);
    if (!gif_) return false;
    gif_start_ms_ = emscripten_get_now();
    if (!gif_->Show(ShownPicture(), 0)) {
        error = gif_->Error();
        gif_.reset();
        ::unlink(kGifPath);
        return false;
    }
    return true;
}

void WebBackend::StopGif() {
    if (!gif_) return;
    std::unique_ptr<host::RecordingEncoder> gif = std::move(gif_);
    std::string error;
    std::vector<uint8_t> bytes;
    if (gif->Finish(ShownPicture(), GifMicros())) {
        std::ifstream in(kGifPath, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes.empty()) error = "the GIF cannot be read back";
    } else {
        error = gif->Error().empty() ? "the GIF cannot be written" : gif->Error();
    }
    ::unlink(kGifPath);
    mk3_page_gif(bytes.data(), static_cast<int>(bytes.size()), error.c_str());
}

}  // namespace

std::unique_ptr<host::DisplayBackend> CreateWebDisplay(const host::DisplaySettings& settings) {
    if (settings.controls) settings.controls->SetPaced(g_paced_at_start);
    return std::make_unique<WebBackend>(settings.controls, settings.captions);
}

void PersistCommittedFile(const std::string& path) { mk3_page_persist(path.c_str()); }

}  // namespace host::web

// The page's speed list: 1 the original speed, 0 unpaced. It applies at
// once to the running program, and before main to the run about to start.
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_set_speed(int original) {
    host::web::g_paced_at_start = original != 0;
    if (host::web::g_backend != nullptr) host::web::g_backend->SetPaced(original != 0);
}

// The screenshot button: the frame on the canvas as a paletted PNG, kept
// until the next call. Returns its size; *data points at the bytes.
extern "C" EMSCRIPTEN_KEEPALIVE int mk3_screenshot(const uint8_t** data) {
    static std::vector<uint8_t> png;
    if (host::web::g_backend == nullptr) return 0;
    png = host::web::g_backend->Screenshot();
    *data = png.data();
    return static_cast<int>(png.size());
}

// The Record button's GIF: started on the frame on the canvas ("" back), or
// not (why not, kept until the next call); stopped, the file handed to the
// page (mk3_page_gif).
extern "C" EMSCRIPTEN_KEEPALIVE const char* mk3_gif_start() {
    static std::string error;
    error.clear();
    if (host::web::g_backend == nullptr)
        error = "the program is not running";
    else
        host::web::g_backend->StartGif(error);
    return error.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_gif_stop() {
    if (host::web::g_backend != nullptr) host::web::g_backend->StopGif();
}

// The page's layout of the picture in a drawable of w x h device pixels
// (host/display/frame_layout.h): out gets left, top, width, height and the whole numbers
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
extern "C" EMSCRIPTEN_KEEPALIVE void mk3_fast_forward(int held) {
    if (host::web::g_backend != nullptr) host::web::g_backend->HoldFastForward(held != 0);
}

// --record: a run's pictures into a GIF or a video, taken on the run's
// clock. A picture is taken whenever the clock has moved and the screen,
// the pointer's visibility or the arrow's place changed since the last
// one: what the screen then holds was drawn at the clock's previous reading
// and shows from that moment, which is what --snap-at takes a snapshot of.
// The pictures come from the same frame composer and colour rule as the
// window and the snapshots, with the arrow where the program was last told
// the pointer is (scripted or at rest) and the text screen in text mode.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/capture/recording.h"
#include "host/display/captions.h"
#include "host/display/frame.h"
#include "platform/backend.h"
#include "platform/screen_state.h"

namespace host {

struct RecordRequest {
    std::string path;  // "" for no recording
    uint64_t from_us = 0;
    std::optional<uint64_t> to_us;
    // The captions to burn into the pictures (--captions); nullptr for none.
    std::shared_ptr<const CaptionBoard> captions;
};

class ScreenRecording {
public:
    explicit ScreenRecording(RecordRequest request);
    ~ScreenRecording();

    // Creates the file (nothing to do without a recording); false, with the
    // line that says why in error, when it cannot.
    bool Open(std::string& error);
    // inner with a watcher of the pointer on top: the arrow goes where the
    // program's reads find the pointer. Without a recording, inner itself.
    std::unique_ptr<platform::Backend> WithPointerWatch(std::unique_ptr<platform::Backend> inner);
    // A poll point at the clock's reading now_us, showing screen.
    void PollPassed(uint64_t now_us, const platform::ScreenState& screen);
    // The run ended at end_us showing screen: the last picture is taken and
    // the file completed.
    void Finish(uint64_t end_us, const platform::ScreenState& screen);

    struct PointerSeen {
        int x = 320;
        int y = 240;
    };

private:
    bool Changed(const platform::ScreenState& screen) const;
    const RecordPicture& Take(const platform::ScreenState& screen);
    void Show(uint64_t at_us);
    void End(uint64_t end_us);
    void Failure();

    RecordRequest request_;
    std::unique_ptr<RecordingEncoder> encoder_;
    std::shared_ptr<PointerSeen> pointer_ = std::make_shared<PointerSeen>();
    bool started_ = false;
    bool done_ = false;
    bool failed_ = false;  // writing the file failed (said once, as an output failure)
    uint64_t last_poll_us_ = 0;
    // What the last picture was taken from, to tell a change cheaply.
    uint64_t taken_generation_ = 0;
    bool taken_visible_ = false;
    PointerSeen taken_pointer_;
    uint64_t taken_caption_ = 0;  // the caption's serial
    std::unique_ptr<FrameSource> source_ = std::make_unique<FrameSource>();
    std::unique_ptr<Frame> frame_ = std::make_unique<Frame>();
    std::unique_ptr<RecordPicture> picture_ = std::make_unique<RecordPicture>();  // the last taken
    std::unique_ptr<RecordPicture> shown_ = std::make_unique<RecordPicture>();    // the last given
};

}  // namespace host

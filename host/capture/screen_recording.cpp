/*
 * Turns the screen seen at each poll into timed pictures for an encoder, cut to the requested
 * span. PollPassed asks Changed whether anything may differ, and Take then composes the picture
 * and notes the state it came from. picture_ holds the newest picture taken, shown_ the last one
 * handed to the encoder. End closes the encoder once, from a poll or from Finish, and done_ then
 * turns further calls away.
 */
#include "host/capture/screen_recording.h"

#include <cstdio>

#include "host/display/window_signs.h"
#include "host/ending/output_failures.h"
#include "host/locale/translate.h"
#include "platform/backend.h"
#include "platform/mouse.h"
#include "platform/screen_state.h"

namespace host {

namespace {

// Notes where each read of the program finds the pointer.
class PointerWatch final : public platform::ForwardingBackend {
public:
    PointerWatch(std::unique_ptr<platform::Backend> inner, std::shared_ptr<ScreenRecording::PointerSeen> seen)
        : ForwardingBackend(std::move(inner)), seen_(std::move(seen)) {}

    platform::PointerState ReadPointer() override {
        const platform::PointerState state = inner_->ReadPointer();
        // Shared with the recording, which draws its arrow at this position.
        seen_->x = state.x;
        seen_->y = state.y;
        return state;
    }

private:
    std::shared_ptr<ScreenRecording::PointerSeen> seen_;
};

bool PointerShown() { return platform::MouseVisibility() == 0; }

}  // namespace

ScreenRecording::ScreenRecording(RecordRequest request) : request_(std::move(request)) {}

ScreenRecording::~ScreenRecording() = default;

bool ScreenRecording::Open(std::string& error) {
    if (request_.path.empty()) return true;
    const std::optional<RecordFormat> format = RecordFormatOf(request_.path);
    // Stands as the reason when the extension is unknown, as in "run.avi"; for a known one
    // OpenRecording supplies its own.
    std::string why = Format(_("not a %s name"), RecordExtensionList().c_str());
    if (format) encoder_ = OpenRecording(request_.path, *format, why);
    if (!encoder_) error = Format(_("cannot write recording '%s': %s"), request_.path.c_str(), why.c_str());
    return encoder_ != nullptr;
}

std::unique_ptr<platform::Backend> ScreenRecording::WithPointerWatch(std::unique_ptr<platform::Backend> inner) {
    // Needs Open to have run, since without an encoder the backend is returned unwrapped.
    if (!encoder_) return inner;
    return std::make_unique<PointerWatch>(std::move(inner), pointer_);
}

void ScreenRecording::PollPassed(uint64_t now_us, const platform::ScreenState& screen) {
    // Polls at an unchanged time are skipped; what was drawn between them is found at the next
    // later poll, or by Finish.
    if (!encoder_ || done_ || now_us == last_poll_us_) return;
    // A change found now was drawn after the previous poll, so it is dated from there. With
    // from_us 1000000 and polls at 1016000 and 1032000, a change seen at the second shows from
    // 16000.
    const uint64_t drawn_us = last_poll_us_;
    last_poll_us_ = now_us;
    if (!started_) {
        if (now_us < request_.from_us) return;
        // What shows at the start of the cut was drawn before it.
        started_ = true;
        *shown_ = Take(screen);
        if (!encoder_->Show(*shown_, 0)) Failure();
    } else if (request_.to_us && drawn_us >= *request_.to_us) {
        End(*request_.to_us);
        return;
    } else if (Changed(screen) && Take(screen) != *shown_) {
        *shown_ = *picture_;
        // The subtraction cannot wrap while poll times grow: started_ is set only at a poll that
        // reached from_us, so drawn_us is at least that.
        if (!encoder_->Show(*shown_, drawn_us - request_.from_us)) Failure();
    }
    // Comes after the picture is handled, because one drawn before to_us still belongs to the cut
    // even if this poll is past it.
    if (request_.to_us && now_us >= *request_.to_us) End(*request_.to_us);
}

void ScreenRecording::Finish(uint64_t end_us, const platform::ScreenState& screen) {
    if (!encoder_ || done_) return;
    PollPassed(end_us, screen);
    if (done_) return;
    if (!started_) {
        // The run ended before the cut began: its last picture alone.
        if (end_us < request_.from_us)
            std::fprintf(stderr,
                         _("mk3: the run ended at %llu ms, before --record-from; '%s' holds its last picture\n"),
                         static_cast<unsigned long long>(end_us / 1000), request_.path.c_str());
        started_ = true;
        *shown_ = Take(screen);
        if (!encoder_->Show(*shown_, 0)) Failure();
    }
    // Taken again because the poll above does nothing when end_us equals the last poll's time, and
    // End hands picture_ to the encoder as the final picture.
    Take(screen);
    End(request_.to_us ? std::min(end_us, *request_.to_us) : end_us);
}

// A cheap test that spares composing a frame at every poll. True only means the picture may
// differ, so PollPassed still compares pixels. Pointer moves count only while the pointer is
// visible.
bool ScreenRecording::Changed(const platform::ScreenState& screen) const {
    const bool visible = PointerShown();
    if (screen.generation != taken_generation_ || visible != taken_visible_) return true;
    if (request_.captions && request_.captions->Serial() != taken_caption_) return true;
    return visible && (pointer_->x != taken_pointer_.x || pointer_->y != taken_pointer_.y);
}

// The result refers to picture_, which the next call overwrites, so callers copy it into shown_ to
// keep it.
const RecordPicture& ScreenRecording::Take(const platform::ScreenState& screen) {
    taken_generation_ = screen.generation;
    taken_visible_ = PointerShown();
    taken_pointer_ = *pointer_;
    CaptureFrameSource(screen, taken_visible_, *source_);
    ComposeFrame(*source_, taken_pointer_.x, taken_pointer_.y, *frame_);
    PictureOf(*frame_, *picture_);
    if (request_.captions) {
        taken_caption_ = request_.captions->Serial();
        // Drawn into the finished picture, which PictureOf fills afresh each time, so an earlier
        // caption leaves no trace.
        BurnCaption(picture_->pixels.data(), picture_->colours, request_.captions->Text());
    }
    return *picture_;
}

void ScreenRecording::End(uint64_t end_us) {
    done_ = true;
    // A run that ends before from_us gives length 0 instead of wrapping: from 2000000 and end
    // 1500000 make 0.
    const uint64_t length_us = end_us > request_.from_us ? end_us - request_.from_us : 0;
    if (!failed_ && !encoder_->Finish(*picture_, length_us)) Failure();
    // Released last, because Failure reads the error text from the encoder.
    encoder_.reset();
}

void ScreenRecording::Failure() {
    if (failed_) return;
    failed_ = true;
    ReportOutputFailure(OutputKind::kRecording, request_.path, encoder_->Error());
}

}  // namespace host

// The animated GIF: 640 x 480, each frame with its own 16-colour table
// (every step of a fade changes the palette), only the changed rectangle
// stored while the palette stays, no loop extension (browsers then play it
// once and keep the last frame).
//
// Delays are whole hundredths of a second, and browsers play a delay under
// 2 hundredths as 10, so: each change is placed at a whole hundredth
// counted from the start (the delays then add up to the recording's length
// to within half a hundredth, never drifting), and a change less than 2
// hundredths after the frame before it waits for the moment the next frame
// is due, the newest picture of that moment shown.
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "host/record/encoders.h"

namespace host {

namespace {

constexpr int64_t kShortestDelay = 2;  // hundredths
// A delay is 16 bits: a longer stillness is split over frames.
constexpr int64_t kLongestDelay = 65535;

// The hundredth a change shows from: the first after its moment, so that
// the frame at a whole hundredth T holds what was drawn before T, as a
// snapshot of T does.
int64_t ChangeHundredth(uint64_t at_us) { return static_cast<int64_t>(at_us / 10000 + 1); }
// The recording's end: the nearest hundredth.
int64_t EndHundredth(uint64_t end_us) { return static_cast<int64_t>((end_us + 5000) / 10000); }

struct Timed {
    RecordPicture picture;
    int64_t start = 0;  // hundredths
};

class GifRecording final : public RecordingEncoder {
public:
    explicit GifRecording(GifFileType* gif) : gif_(gif) {}
    ~GifRecording() override {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }

    bool Show(const RecordPicture& picture, uint64_t at_us) override {
        if (!gif_) return false;
        const int64_t at = ChangeHundredth(at_us);
        if (!open_) {
            open_ = std::make_unique<Timed>(Timed{picture, 0});
            return true;
        }
        if (pending_ && at >= open_->start + kShortestDelay) {
            Advance(std::move(pending_), open_->start + kShortestDelay);
        }
        if (at <= open_->start) {
            // Shown for less than half a hundredth: the newer picture takes
            // the frame.
            open_->picture = picture;
        } else if (at < open_->start + kShortestDelay) {
            if (!pending_) pending_ = std::make_unique<RecordPicture>();
            *pending_ = picture;
        } else {
            Advance(std::make_unique<RecordPicture>(picture), at);
        }
        return gif_ != nullptr;
    }

    bool Finish(const RecordPicture& last, uint64_t end_us) override {
        if (!gif_) return false;
        const int64_t end = EndHundredth(end_us);
        std::vector<Timed> tail;
        if (prev_) tail.push_back(*prev_);
        if (open_) tail.push_back(*open_);
        if (pending_) tail.push_back(Timed{*pending_, open_->start + kShortestDelay});
        if (tail.empty() || tail.back().picture != last) tail.push_back(Timed{last, std::max(end, Start(tail))});
        // The last picture is shown for the last 2 hundredths at least; the
        // frames it no longer leaves room for give it their place. The first
        // of the tail keeps its start: the frame written before ends there.
        while (tail.size() >= 2 && tail.back().start > end - kShortestDelay) {
            Timed& before = tail[tail.size() - 2];
            if (end - kShortestDelay >= before.start + kShortestDelay) {
                tail.back().start = end - kShortestDelay;
                break;
            }
            before.picture = tail.back().picture;
            tail.pop_back();
        }
        for (size_t i = 0; i < tail.size() && gif_; ++i) {
            const int64_t until = i + 1 < tail.size() ? tail[i + 1].start : end;
            Write(tail[i].picture, std::max<int64_t>(0, until - tail[i].start));
        }
        if (!gif_) return false;
        int error = 0;
        const bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
        gif_ = nullptr;
        if (!closed) error_ = GifErrorString(error);
        return closed;
    }

private:
    static int64_t Start(const std::vector<Timed>& tail) { return tail.empty() ? 0 : tail.back().start; }

    // A new picture from `start` on, 2 hundredths or more after the open
    // frame's: the frame before the open one is written.
    void Advance(std::unique_ptr<RecordPicture> picture, int64_t start) {
        if (*picture == open_->picture) return;
        if (prev_) Write(prev_->picture, open_->start - prev_->start);
        prev_ = std::move(open_);
        open_ = std::make_unique<Timed>();
        open_->picture = std::move(*picture);
        open_->start = start;
    }

    void Write(const RecordPicture& picture, int64_t delay) {
        int x0 = 0, y0 = 0, x1 = kRecordWidth, y1 = kRecordHeight;
        if (written_ && written_->colours == picture.colours) ChangedBox(*written_, picture, x0, y0, x1, y1);
        WriteFrame(picture, std::min(delay, kLongestDelay), x0, y0, x1, y1);
        // A stillness longer than one delay goes on in frames that change
        // one pixel to itself.
        for (delay -= kLongestDelay; delay > 0 && gif_; delay -= kLongestDelay)
            WriteFrame(picture, std::min(delay, kLongestDelay), 0, 0, 1, 1);
        if (!written_) written_ = std::make_unique<RecordPicture>();
        *written_ = picture;
    }

    // The box of the pixels that differ, x1 and y1 exclusive; a 1 x 1 box
    // at the corner when none does (the frame still holds its time).
    static void ChangedBox(const RecordPicture& a, const RecordPicture& b, int& x0, int& y0, int& x1, int& y1) {
        x0 = kRecordWidth, y0 = kRecordHeight, x1 = 0, y1 = 0;
        for (int y = 0; y < kRecordHeight; ++y) {
            const uint8_t* p = &a.pixels[y * kRecordWidth];
            const uint8_t* q = &b.pixels[y * kRecordWidth];
            if (std::equal(p, p + kRecordWidth, q)) continue;
            int first = 0, last = kRecordWidth - 1;
            while (p[first] == q[first]) ++first;
            while (p[last] == q[last]) --last;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
        if (y1 == 0) x0 = y0 = 0, x1 = y1 = 1;
    }

    void WriteFrame(const RecordPicture& picture, int64_t delay, int x0, int y0, int x1, int y1) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        control.DelayTime = static_cast<int>(delay);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        GifColorType colours[16];
        for (int i = 0; i < 16; ++i)
            colours[i] = GifColorType{picture.colours[i][0], picture.colours[i][1], picture.colours[i][2]};
        ColorMapObject* map = GifMakeMapObject(16, colours);
        bool ok = map && EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK &&
                  EGifPutImageDesc(gif_, x0, y0, x1 - x0, y1 - y0, false, map) == GIF_OK;
        GifPixelType line[kRecordWidth];
        for (int y = y0; ok && y < y1; ++y) {
            std::copy(&picture.pixels[y * kRecordWidth + x0], &picture.pixels[y * kRecordWidth + x1], line);
            ok = EGifPutLine(gif_, line, x1 - x0) == GIF_OK;
        }
        GifFreeMapObject(map);
        if (ok) return;
        error_ = GifErrorString(gif_->Error);
        EGifCloseFile(gif_, nullptr);
        gif_ = nullptr;
    }

    GifFileType* gif_;
    std::unique_ptr<RecordPicture> written_;  // the canvas after the frames written
    // Not yet written: the frame before the open one (its delay is known,
    // but the end may still take its place) and the open one.
    std::unique_ptr<Timed> prev_, open_;
    // A change that waits until the open frame has had its 2 hundredths.
    std::unique_ptr<RecordPicture> pending_;
};

}  // namespace

std::unique_ptr<RecordingEncoder> OpenGifRecording(const std::string& path, std::string& error) {
    // Opened here rather than by giflib, which would make the file
    // readable by its owner alone: a recording is made to be shown.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    int code = 0;
    GifFileType* gif = EGifOpenFileHandle(fd, &code);
    if (!gif) {
        ::close(fd);
        error = GifErrorString(code);
        return nullptr;
    }
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, kRecordWidth, kRecordHeight, 8, 0, nullptr) != GIF_OK) {
        error = GifErrorString(gif->Error);
        EGifCloseFile(gif, nullptr);
        return nullptr;
    }
    return std::make_unique<GifRecording>(gif);
}

}  // namespace host

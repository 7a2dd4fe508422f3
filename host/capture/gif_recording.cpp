// The animated GIF: the size of the screen, each frame with its own
// 16-colour table (every step of a fade changes the palette), only the
// pixels whose colour changes stored, in the box around them, the rest
// transparent; no loop extension (browsers then play it once and keep the
// last frame).
//
// Delays are whole hundredths of a second, and browsers play a delay under
// 2 hundredths as 10, so: each change is placed at a whole hundredth
// counted from the start (the delays then add up to the recording's length
// to within half a hundredth, never drifting), and a change less than 2
// hundredths after the frame before it waits for the moment the next frame
// is due, the newest picture of that moment shown.
//
// The file is written here, blocks and codes alike (the format is a few
// fixed headers around the LZW codes, gif_lzw.cpp), so the browser build,
// which has no giflib, records the same GIF from the same frames.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

#include "host/capture/gif_lzw.h"
#include "host/capture/gif_recording.h"
#include "host/locale/translate.h"
#include "platform/graphics.h"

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

// A frame made and not yet written: the next picture may still add its
// time to it.
struct Frame {
    int x0, y0, x1, y1;
    std::vector<uint8_t> indices;  // the box's, row by row
    // Whether the pixel's colour is the canvas's already: it may be
    // stored as itself or as transparent, whichever packs better.
    std::vector<bool> free;
    std::vector<std::array<uint8_t, 3>> colours;
    int transparent;  // -1 for none
    int64_t delay;
};

class GifRecording final : public RecordingEncoder {
public:
    explicit GifRecording(int fd) : fd_(fd) {}
    ~GifRecording() override {
        if (fd_ >= 0) ::close(fd_);
    }

    // The file's start: the header and the screen (no global table: every
    // frame has its own).
    bool Begin() {
        Put({'G', 'I', 'F', '8', '9', 'a'});
        Put16(ScreenWidth);
        Put16(ScreenHeight);
        // No global table, 8 bits of colour resolution, background 0, square
        // pixels.
        Put({0x77, 0, 0});
        Drain(false);
        return fd_ >= 0;
    }

    bool Show(const RecordPicture& picture, uint64_t at_us) override {
        if (fd_ < 0) return false;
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
        return fd_ >= 0;
    }

    bool Finish(const RecordPicture& last, uint64_t end_us) override {
        if (fd_ < 0) return false;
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
        for (size_t i = 0; i < tail.size() && fd_ >= 0; ++i) {
            const int64_t until = i + 1 < tail.size() ? tail[i + 1].start : end;
            Write(tail[i].picture, std::max<int64_t>(0, until - tail[i].start));
        }
        Flush();
        Put({0x3B});  // the trailer
        Drain(true);
        if (fd_ < 0) return false;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) == 0) return true;
        error_ = std::strerror(errno);
        return false;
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

    // The picture on show for `delay` hundredths after the frames written.
    // Only the pixels whose colour changes are stored, the others left
    // transparent (the canvas keeps them), in the box around them; a step
    // of a fade that changes a few of the 16 colours stores only the pixels
    // in those. A picture that changes no pixel's colour (a palette entry
    // no pixel uses) adds its time to the frame before instead.
    void Write(const RecordPicture& picture, int64_t delay) {
        if (!written_) {
            Flush();
            frame_ = MakeFrame(picture, 0, 0, ScreenWidth, ScreenHeight, [](size_t) { return false; });
            written_ = std::make_unique<RecordPicture>();
        } else if (!StoreChanges(*written_, picture)) {
            if (!frame_) return;  // the file has failed
            frame_->delay += delay;
            delay = 0;
        }
        if (delay > 0) frame_->delay = delay;
        // A delay is 16 bits: a longer stillness goes on in frames that
        // change one pixel to itself.
        while (frame_->delay > kLongestDelay && fd_ >= 0) {
            const int64_t rest = frame_->delay - kLongestDelay;
            frame_->delay = kLongestDelay;
            Flush();
            frame_ = MakeFrame(picture, 0, 0, 1, 1, [](size_t) { return false; });
            frame_->delay = rest;
        }
        *written_ = picture;
    }

    // Makes the frame of what changes from `before` to `after`, the frame
    // before it flushed; false (and nothing made) when no colour changes.
    bool StoreChanges(const RecordPicture& before, const RecordPicture& after) {
        uint32_t was[16], now[16];
        for (int i = 0; i < 16; ++i) {
            was[i] = Rgb(before.colours[i]);
            now[i] = Rgb(after.colours[i]);
        }
        int x0 = ScreenWidth, y0 = ScreenHeight, x1 = 0, y1 = 0;
        for (int y = 0; y < ScreenHeight; ++y) {
            const uint8_t* p = &before.pixels[y * ScreenWidth];
            const uint8_t* q = &after.pixels[y * ScreenWidth];
            int first = -1, last = -1;
            for (int x = 0; x < ScreenWidth; ++x) {
                if (was[p[x]] == now[q[x]]) continue;
                if (first < 0) first = x;
                last = x;
            }
            if (first < 0) continue;
            x0 = std::min(x0, first);
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
        if (y1 == 0) return false;
        Flush();
        frame_ =
            MakeFrame(after, x0, y0, x1, y1, [&](size_t i) { return was[before.pixels[i]] == now[after.pixels[i]]; });
        return true;
    }

    // The frame of the box of `picture`, free(i) telling which pixels the
    // canvas shows in their colour already. Its table holds only the colours
    // the box draws in (a fade's steps often make several of the 16 alike),
    // then the transparent index where some pixel may be left as it is, the
    // table as small as a power of two allows: fewer colours, shorter codes.
    template <typename Free>
    static Frame MakeFrame(const RecordPicture& picture, int x0, int y0, int x1, int y1, Free free) {
        Frame f{x0, y0, x1, y1, {}, {}, {}, -1, 0};
        int slot_of[16];
        std::fill(std::begin(slot_of), std::end(slot_of), -1);
        bool any_free = false;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y) * ScreenWidth + x;
                if (free(i)) {
                    any_free = true;
                    continue;
                }
                const uint8_t v = picture.pixels[i];
                if (slot_of[v] >= 0) continue;
                // A colour already in the table (another index, alike now)
                // takes its slot.
                for (int j = 0; j < 16 && slot_of[v] < 0; ++j)
                    if (slot_of[j] >= 0 && picture.colours[j] == picture.colours[v]) slot_of[v] = slot_of[j];
                if (slot_of[v] < 0) {
                    slot_of[v] = static_cast<int>(f.colours.size());
                    f.colours.push_back(picture.colours[v]);
                }
            }
        // Pixels that stay, all in colours the table has: the transparent
        // index is worth its slot only while the table keeps its size.
        bool need_transparent = false;
        for (int y = y0; any_free && !need_transparent && y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y) * ScreenWidth + x;
                if (!free(i) || slot_of[picture.pixels[i]] >= 0) continue;
                bool found = false;
                for (int j = 0; j < 16 && !found; ++j)
                    found = slot_of[j] >= 0 && picture.colours[j] == picture.colours[picture.pixels[i]];
                if (!found) {
                    need_transparent = true;
                    break;
                }
            }
        const auto table_size = [](size_t n) {
            size_t size = 2;
            while (size < n) size *= 2;
            return size;
        };
        if (need_transparent || (any_free && table_size(f.colours.size() + 1) == table_size(f.colours.size()))) {
            f.transparent = static_cast<int>(f.colours.size());
            f.colours.push_back({0, 0, 0});
        }
        const size_t size = table_size(f.colours.size());
        f.colours.resize(size, {0, 0, 0});
        f.indices.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
        f.free.reserve(f.indices.capacity());
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t i = static_cast<size_t>(y) * ScreenWidth + x;
                const bool may_stay = free(i);
                int slot = slot_of[picture.pixels[i]];
                if (slot < 0) {
                    // A pixel that stays, in a colour the box does not draw
                    // in: only transparent will do.
                    for (int j = 0; j < 16 && slot < 0; ++j)
                        if (slot_of[j] >= 0 && picture.colours[j] == picture.colours[picture.pixels[i]])
                            slot = slot_of[j];
                    if (slot < 0) slot = f.transparent;
                }
                f.indices.push_back(static_cast<uint8_t>(slot));
                f.free.push_back(may_stay);
            }
        return f;
    }

    static uint32_t Rgb(const std::array<uint8_t, 3>& c) { return (c[0] << 16) | (c[1] << 8) | c[2]; }

    // Writes the frame made: its graphic control (the delay, the
    // transparent index, each frame drawn over the canvas as it is), its
    // place and table, and its codes in blocks of 255 bytes at most.
    void Flush() {
        if (!frame_ || fd_ < 0) return;
        const Frame& f = *frame_;
        int bits = 1;
        while ((1u << bits) < f.colours.size()) ++bits;
        const auto transparent = static_cast<uint8_t>(f.transparent < 0 ? 0xFF : f.transparent);
        Put({0x21, 0xF9, 4, static_cast<uint8_t>((1 << 2) | (f.transparent < 0 ? 0 : 1))});
        Put16(static_cast<int>(f.delay));
        Put({transparent, 0});
        Put({0x2C});
        Put16(f.x0);
        Put16(f.y0);
        Put16(f.x1 - f.x0);
        Put16(f.y1 - f.y0);
        Put({static_cast<uint8_t>(0x80 | (bits - 1))});
        for (const auto& c : f.colours) Put({c[0], c[1], c[2]});
        const int min_bits = std::max(bits, 2);
        const std::vector<uint8_t> packed = GifLzwCodes(f.indices, f.free, f.transparent, min_bits);
        Put({static_cast<uint8_t>(min_bits)});
        for (size_t at = 0; at < packed.size(); at += 255) {
            const size_t n = std::min<size_t>(255, packed.size() - at);
            Put({static_cast<uint8_t>(n)});
            out_.insert(out_.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                        packed.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        Put({0});
        frame_.reset();
        Drain(false);
    }

    void Put(std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) out_.push_back(b);
    }
    void Put16(int value) { Put({static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF)}); }

    // Writes what is gathered once there is enough of it (or all of it);
    // a failed write closes the file, Error saying why.
    void Drain(bool all) {
        constexpr size_t kChunk = 1 << 16;
        if (fd_ < 0 || (!all && out_.size() < kChunk)) return;
        size_t done = 0;
        while (done < out_.size()) {
            const ssize_t n = ::write(fd_, out_.data() + done, out_.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = n < 0 ? std::strerror(errno) : _("nothing written");
                ::close(fd_);
                fd_ = -1;
                break;
            }
            done += static_cast<size_t>(n);
        }
        out_.clear();
    }

    std::optional<Frame> frame_;
    int fd_;
    std::vector<uint8_t> out_;                // bytes not yet written
    std::unique_ptr<RecordPicture> written_;  // the canvas after the frames written
    // Not yet written: the frame before the open one (its delay is known,
    // but the end may still take its place) and the open one.
    std::unique_ptr<Timed> prev_, open_;
    // A change that waits until the open frame has had its 2 hundredths.
    std::unique_ptr<RecordPicture> pending_;
};

}  // namespace

std::unique_ptr<RecordingEncoder> OpenGifRecording(const std::string& path, std::string& error) {
    // Readable by all, as the other outputs: a recording is made to be
    // shown.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    auto gif = std::make_unique<GifRecording>(fd);
    if (!gif->Begin()) {
        error = gif->Error();
        return nullptr;
    }
    return gif;
}

}  // namespace host

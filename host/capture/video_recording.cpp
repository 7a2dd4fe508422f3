// The videos: WebM with VP9 and MP4 with H.264, through FFmpeg's libraries,
// at a constant 60 frames a second. Frame n shows the picture of the moment
// n / 60 s (the last one the picture at the end).
//
// The picture is enlarged to 1280 x 960 by whole pixels and turned into
// 4:2:0 YUV here, by a table of the 16 colours: each 2 x 2 block is one
// source pixel, so the one colour sample a block has is exactly that
// pixel's colour and subsampling smears nothing. BT.601 colours, limited
// range, chroma sited at the block's centre, all stated in the stream so
// that players convert them back the same way. Output is bit-exact (no
// version strings, no random ids), so two runs of a session give the same
// file.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cmath>

#include "host/capture/video_recording.h"
#include "host/locale/translate.h"
#include "platform/graphics.h"

namespace host {

namespace {

constexpr int kScale = 2;
constexpr int kVideoWidth = ScreenWidth * kScale;
constexpr int kVideoHeight = ScreenHeight * kScale;
constexpr int kFramesPerSecond = 60;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct Yuv {
    uint8_t y, u, v;
};

// BT.601, limited range (Y 16..235, U and V 16..240).
Yuv ToYuv(const std::array<uint8_t, 3>& rgb) {
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    const auto level = [](double v) { return static_cast<uint8_t>(std::lround(v)); };
    return Yuv{level(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
               level(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
               level(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

class VideoRecording final : public RecordingEncoder {
public:
    ~VideoRecording() override { Close(); }

    bool Open(const std::string& path, RecordFormat format) {
        // The encoders' banners and statistics are not the user's business;
        // what fails is said in the one line of the caller.
        av_log_set_level(AV_LOG_ERROR);
        const bool vp9 = vp9_ = format == RecordFormat::kWebm;
        int code = avformat_alloc_output_context2(&muxer_, nullptr, vp9 ? "webm" : "mp4", path.c_str());
        if (code < 0) return Fail(code);
        muxer_->flags |= AVFMT_FLAG_BITEXACT;
        const AVCodec* codec = avcodec_find_encoder_by_name(vp9 ? "libvpx-vp9" : "libx264");
        if (!codec) {
            error_ = Format(_("this FFmpeg has no %s encoder"), vp9 ? "VP9 (libvpx)" : "H.264 (libx264)");
            return false;
        }
        encoder_ = avcodec_alloc_context3(codec);
        if (!encoder_) return Fail(AVERROR(ENOMEM));
        encoder_->width = kVideoWidth;
        encoder_->height = kVideoHeight;
        encoder_->time_base = AVRational{1, kFramesPerSecond};
        encoder_->framerate = AVRational{kFramesPerSecond, 1};
        encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
        encoder_->gop_size = 10 * kFramesPerSecond;
        encoder_->max_b_frames = 0;
        encoder_->color_range = AVCOL_RANGE_MPEG;
        encoder_->colorspace = AVCOL_SPC_SMPTE170M;
        encoder_->color_primaries = AVCOL_PRI_SMPTE170M;
        encoder_->color_trc = AVCOL_TRC_SMPTE170M;
        encoder_->chroma_sample_location = AVCHROMA_LOC_CENTER;
        encoder_->flags |= AV_CODEC_FLAG_BITEXACT;
        encoder_->thread_count = 4;
        if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        if (vp9) {
            // Lossless, at libvpx's fastest speed: a picture of 16 flat
            // colours costs little that way, and every colour of a fade
            // comes back as it went in (a quantizer low enough for that
            // makes bigger files than lossless does).
            av_dict_set(&options, "lossless", "1", 0);
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
            av_dict_set(&options, "tile-columns", "2", 0);
            // Each frame out as it goes in, none hidden.
            av_dict_set(&options, "lag-in-frames", "0", 0);
            av_dict_set(&options, "auto-alt-ref", "0", 0);
        } else {
            // The file to share: the High profile, which every player plays
            // (a lossless H.264 needs a profile that browsers do not), made
            // small rather than exact. Tuned for fidelity to the pictures
            // (no psycho-visual shaping, no deblocking, which only blurs the
            // sharp edges of pixels drawn twice their size) at a quantizer
            // that keeps the whole demo near 2.9 MB at an average PSNR of
            // 53 dB, measured against the lossless WebM frame by frame.
            av_dict_set(&options, "preset", "slow", 0);
            av_dict_set(&options, "tune", "psnr", 0);
            av_dict_set(&options, "crf", "21", 0);
            av_dict_set(&options, "x264-params", "no-deblock=1", 0);
        }
        code = avcodec_open2(encoder_, codec, &options);
        av_dict_free(&options);
        if (code < 0) return Fail(code);
        stream_ = avformat_new_stream(muxer_, nullptr);
        if (!stream_) return Fail(AVERROR(ENOMEM));
        stream_->time_base = encoder_->time_base;
        stream_->avg_frame_rate = encoder_->framerate;
        if ((code = avcodec_parameters_from_context(stream_->codecpar, encoder_)) < 0) return Fail(code);
        if ((code = avio_open(&muxer_->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) return Fail(code);
        if ((code = avformat_write_header(muxer_, nullptr)) < 0) return Fail(code);
        frame_ = av_frame_alloc();
        packet_ = av_packet_alloc();
        if (!frame_ || !packet_) return Fail(AVERROR(ENOMEM));
        frame_->format = encoder_->pix_fmt;
        frame_->width = kVideoWidth;
        frame_->height = kVideoHeight;
        frame_->color_range = encoder_->color_range;
        frame_->colorspace = encoder_->colorspace;
        frame_->color_primaries = encoder_->color_primaries;
        frame_->color_trc = encoder_->color_trc;
        frame_->chroma_location = encoder_->chroma_sample_location;
        if ((code = av_frame_get_buffer(frame_, 0)) < 0) return Fail(code);
        return true;
    }

    bool Show(const RecordPicture& picture, uint64_t at_us) override {
        if (failed_) return false;
        if (!started_) {
            started_ = true;
            return Fill(picture);
        }
        // The frames due at or before the change still show the picture
        // before it.
        while (!failed_ && static_cast<uint64_t>(next_) * 1'000'000 <= at_us * kFramesPerSecond) Encode();
        return !failed_ && Fill(picture);
    }

    bool Finish(const RecordPicture& last, uint64_t end_us) override {
        if (failed_) return false;
        if (!started_) Fill(last);
        started_ = true;
        // As many frames as the recording is long, at least one; the last
        // shows the picture at the end.
        int64_t frames = std::max<int64_t>(1, static_cast<int64_t>((end_us * kFramesPerSecond + 500'000) / 1'000'000));
        // A change in the recording's last moments still gets its frame.
        if (frames <= next_) frames = next_ + 1;
        while (!failed_ && next_ + 1 < frames) Encode();
        if (!failed_ && next_ < frames) {
            Fill(last);
            Encode();
        }
        if (!failed_) Drain(nullptr);
        int code = 0;
        if (!failed_ && (code = av_write_trailer(muxer_)) < 0) Fail(code);
        const bool ok = !failed_;
        Close();
        return ok;
    }

private:
    bool Fail(int code) {
        if (error_.empty()) error_ = AvError(code);
        failed_ = true;
        return false;
    }

    bool Fill(const RecordPicture& picture) {
        if (filled_ && picture == filled_picture_) return true;
        const int code = av_frame_make_writable(frame_);
        if (code < 0) return Fail(code);
        Yuv table[16];
        for (int i = 0; i < 16; ++i) table[i] = ToYuv(picture.colours[i]);
        for (int y = 0; y < ScreenHeight; ++y) {
            const uint8_t* in = &picture.pixels[y * ScreenWidth];
            uint8_t* luma = frame_->data[0] + 2 * y * frame_->linesize[0];
            uint8_t* u = frame_->data[1] + y * frame_->linesize[1];
            uint8_t* v = frame_->data[2] + y * frame_->linesize[2];
            for (int x = 0; x < ScreenWidth; ++x) {
                const Yuv& c = table[in[x] & 15];
                luma[2 * x] = luma[2 * x + 1] = c.y;
                u[x] = c.u;
                v[x] = c.v;
            }
            std::copy(luma, luma + kVideoWidth, luma + frame_->linesize[0]);
        }
        filled_picture_ = picture;
        filled_ = true;
        changed_ = true;
        return true;
    }

    void Encode() {
        if (vp9_ && !changed_ && shown_slot_ >= 0) {
            ShowAgain();
            return;
        }
        changed_ = false;
        shown_slot_ = -1;
        frame_->pts = next_++;
        Drain(frame_);
    }

    // Sends a frame (nullptr at the end) and writes the packets it yields.
    void Drain(AVFrame* frame) {
        int code = avcodec_send_frame(encoder_, frame);
        if (code < 0) {
            Fail(code);
            return;
        }
        while ((code = avcodec_receive_packet(encoder_, packet_)) >= 0) {
            if (vp9_) shown_slot_ = ShownSlot(*packet_);
            av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
            packet_->stream_index = stream_->index;
            code = av_interleaved_write_frame(muxer_, packet_);
            if (code < 0) {
                Fail(code);
                return;
            }
        }
        if (code != AVERROR(EAGAIN) && code != AVERROR_EOF) Fail(code);
    }

    // A still picture, most of a run, costs libvpx as much as a changing
    // one, several times too slow for a whole session. VP9 has the
    // frame for it: show_existing_frame, one byte that shows a reference
    // frame again. The frame last encoded is in the slot ShownSlot found.
    void ShowAgain() {
        AVPacket* again = av_packet_alloc();
        int code = again ? av_new_packet(again, 1) : AVERROR(ENOMEM);
        if (code >= 0) {
            // frame_marker 2, profile 0, show_existing_frame 1, the slot.
            again->data[0] = static_cast<uint8_t>(0x88 | shown_slot_);
            again->pts = again->dts = av_rescale_q(next_++, encoder_->time_base, stream_->time_base);
            again->duration = av_rescale_q(1, encoder_->time_base, stream_->time_base);
            again->stream_index = stream_->index;
            code = av_interleaved_write_frame(muxer_, again);
        }
        av_packet_free(&again);
        if (code < 0) Fail(code);
    }

    // The reference slot a VP9 packet of profile 0 stores its frame in, when
    // it is one shown frame: a key frame fills every slot, an inter frame
    // those of its refresh_frame_flags. -1 for anything else (a hidden or
    // intra-only frame, a superframe), after which the next still picture
    // is encoded as usual.
    static int ShownSlot(const AVPacket& packet) {
        if (packet.size < 2) return -1;
        const uint8_t last = packet.data[packet.size - 1];
        if ((last & 0xE0) == 0xC0) return -1;  // a superframe's index
        int bit = 0;
        const auto read = [&](int n) {
            int v = 0;
            for (int i = 0; i < n; ++i, ++bit) v = v << 1 | (packet.data[bit / 8] >> (7 - bit % 8) & 1);
            return v;
        };
        if (read(2) != 2 || read(2) != 0 || read(1) != 0) return -1;  // marker, profile 0, not shown again
        const int frame_type = read(1), show_frame = read(1), error_resilient = read(1);
        if (!show_frame) return -1;
        if (frame_type == 0) return 0;
        if (!error_resilient) read(2);  // reset_frame_context
        const int refresh = read(8);
        for (int slot = 0; slot < 8; ++slot)
            if (refresh >> slot & 1) return slot;
        return -1;
    }

    void Close() {
        av_frame_free(&frame_);
        av_packet_free(&packet_);
        avcodec_free_context(&encoder_);
        if (muxer_) {
            if (muxer_->pb) avio_closep(&muxer_->pb);
            avformat_free_context(muxer_);
            muxer_ = nullptr;
        }
    }

    AVFormatContext* muxer_ = nullptr;
    AVCodecContext* encoder_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    bool failed_ = false;
    bool started_ = false;
    bool filled_ = false;
    bool changed_ = false;  // since the frame was last sent to the encoder
    bool vp9_ = false;
    // The reference slot that holds the frame last shown, -1 when not known.
    int shown_slot_ = -1;
    RecordPicture filled_picture_;
    int64_t next_ = 0;  // the number of the next frame
};

}  // namespace

std::unique_ptr<RecordingEncoder> OpenVideoRecording(const std::string& path, RecordFormat format, std::string& error) {
    auto recording = std::make_unique<VideoRecording>();
    if (!recording->Open(path, format)) {
        error = recording->Error();
        return nullptr;
    }
    return recording;
}

}  // namespace host

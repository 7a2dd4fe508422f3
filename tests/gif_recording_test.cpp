// The GIF writer, in the process: pictures go in at given moments, and a
// small decoder of our own reads the file back, so each frame's delay, the
// changes merged, the box each frame stores and every pixel of the canvas
// after it are checked without any other program. Also the names that
// ask for each format of recording.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/capture/gif_lzw.h"
#include "host/capture/live_recording.h"
#include "host/capture/recording.h"
#include "support/test_support.h"

namespace {

using host::RecordPicture;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// --- The decoder ---------------------------------------------------------

// The indices that an image's codes stand for. Fails the test on a code
// the table cannot hold yet or on codes that end without the end code.
std::vector<uint8_t> DecodeLzw(const std::vector<uint8_t>& data, int min_bits) {
    const int clear = 1 << min_bits, end_code = clear + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<uint8_t> suffix(4096), first(4096);
    for (int i = 0; i < clear; ++i) suffix[i] = first[i] = static_cast<uint8_t>(i);
    int width = min_bits + 1, next = end_code + 1, prev = -1;
    size_t bit = 0;
    std::vector<uint8_t> out, string;
    const auto append = [&](int code) {
        string.clear();
        for (int c = code; c >= 0; c = prefix[c]) string.push_back(suffix[c]);
        out.insert(out.end(), string.rbegin(), string.rend());
    };
    const auto add = [&](int before, uint8_t last) {
        if (next >= 4096) return;
        prefix[next] = before;
        suffix[next] = last;
        first[next] = first[before];
        ++next;
    };
    for (;;) {
        if (bit + width > data.size() * 8) {
            ADD_FAILURE() << "the codes end without an end code, after " << out.size() << " pixels";
            return out;
        }
        int code = 0;
        for (int k = 0; k < width; ++k, ++bit) code |= ((data[bit / 8] >> (bit % 8)) & 1) << k;
        if (code == clear) {
            width = min_bits + 1;
            next = end_code + 1;
            prev = -1;
            continue;
        }
        if (code == end_code) return out;
        if (prev < 0 ? code >= clear : code > next || (code == next && next >= 4096)) {
            ADD_FAILURE() << "code " << code << " with " << next << " in the table, after " << out.size() << " pixels";
            return out;
        }
        if (prev >= 0 && code == next) {
            add(prev, first[prev]);
        } else if (prev >= 0) {
            add(prev, first[code]);
        }
        append(code);
        prev = code;
        if (next == (1 << width) && width < 12) ++width;
    }
}

struct GifFrame {
    int x, y, w, h;             // the box the image covers
    int delay;                  // hundredths
    int transparent;            // -1 for none
    std::vector<uint32_t> rgb;  // the whole canvas after it, 0xRRGGBB
};

struct Gif {
    int width = 0, height = 0;
    bool extensions_other_than_control = false;  // a loop, a comment...
    std::vector<GifFrame> frames;
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint8_t U8() {
        if (at_ >= bytes_.size()) throw std::runtime_error("the file ends early");
        return bytes_[at_++];
    }
    int U16() {
        const int low = U8();
        return low | (U8() << 8);
    }
    // Sub-blocks up to the empty one, joined.
    std::vector<uint8_t> Blocks() {
        std::vector<uint8_t> out;
        for (int n = U8(); n != 0; n = U8())
            for (int i = 0; i < n; ++i) out.push_back(U8());
        return out;
    }
    bool AtEnd() const { return at_ == bytes_.size(); }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

// Reads the file as a viewer would show it: each image drawn over the
// canvas as it stands (its transparent pixels keeping what was there).
Gif DecodeGif(const std::vector<uint8_t>& bytes) {
    Gif gif;
    Reader in(bytes);
    const std::string magic = {char(in.U8()), char(in.U8()), char(in.U8()),
                               char(in.U8()), char(in.U8()), char(in.U8())};
    if (magic != "GIF89a") throw std::runtime_error("not a GIF89a");
    gif.width = in.U16();
    gif.height = in.U16();
    const uint8_t screen = in.U8();
    in.U8();
    in.U8();
    if (screen & 0x80) throw std::runtime_error("a global colour table (every frame has its own)");
    std::vector<uint32_t> canvas(static_cast<size_t>(gif.width) * gif.height, 0);
    int delay = -1, transparent = -1;
    for (;;) {
        const uint8_t kind = in.U8();
        if (kind == 0x3B) break;
        if (kind == 0x21) {
            const uint8_t label = in.U8();
            const std::vector<uint8_t> body = in.Blocks();
            if (label != 0xF9) {
                gif.extensions_other_than_control = true;
                continue;
            }
            if (body.size() != 4) throw std::runtime_error("a graphic control of " + std::to_string(body.size()));
            if (((body[0] >> 2) & 7) != 1) throw std::runtime_error("a frame not left on the canvas");
            delay = body[1] | (body[2] << 8);
            transparent = (body[0] & 1) ? body[3] : -1;
            continue;
        }
        if (kind != 0x2C) throw std::runtime_error("block " + std::to_string(kind));
        GifFrame f;
        f.x = in.U16();
        f.y = in.U16();
        f.w = in.U16();
        f.h = in.U16();
        f.delay = delay;
        f.transparent = transparent;
        if (delay < 0) throw std::runtime_error("an image without its graphic control");
        delay = transparent = -1;
        const uint8_t flags = in.U8();
        if (!(flags & 0x80) || (flags & 0x40)) throw std::runtime_error("no table of its own, or interlaced");
        std::vector<uint32_t> table(size_t{2} << (flags & 7));
        for (uint32_t& c : table) {
            const uint32_t r = in.U8(), g = in.U8(), b = in.U8();
            c = (r << 16) | (g << 8) | b;
        }
        const int min_bits = in.U8();
        const std::vector<uint8_t> indices = DecodeLzw(in.Blocks(), min_bits);
        if (f.x + f.w > gif.width || f.y + f.h > gif.height) throw std::runtime_error("an image beyond the screen");
        if (indices.size() != static_cast<size_t>(f.w) * f.h)
            throw std::runtime_error(std::to_string(indices.size()) + " pixels in a box of " +
                                     std::to_string(f.w * f.h));
        for (int y = 0; y < f.h; ++y)
            for (int x = 0; x < f.w; ++x) {
                const uint8_t v = indices[static_cast<size_t>(y) * f.w + x];
                if (v >= table.size()) throw std::runtime_error("an index beyond the table");
                if (v != f.transparent) canvas[static_cast<size_t>(f.y + y) * gif.width + f.x + x] = table[v];
            }
        f.rgb = canvas;
        gif.frames.push_back(std::move(f));
    }
    if (!in.AtEnd()) throw std::runtime_error("bytes after the trailer");
    return gif;
}

// --- The pictures --------------------------------------------------------

std::vector<uint32_t> Rgb(const RecordPicture& p) {
    std::vector<uint32_t> out(p.pixels.size());
    for (size_t i = 0; i < out.size(); ++i) {
        const auto& c = p.colours[p.pixels[i]];
        out[i] = (c[0] << 16) | (c[1] << 8) | c[2];
    }
    return out;
}

enum Pic {
    kScene,   // blocks in colours 0 to 11 (12 to 15 unused) and a band of noise
    kBox,     // the scene with a box drawn in colour 12
    kFade,    // kBox, colour 12 a step darker: only the box changes
    kUnused,  // the scene, colour 13 (which no pixel shows) changed
    kAlike,   // the scene, colour 2 as colour 3 and colour 7 changed, as in a fade
    kNoise,   // the scene with its band of noise drawn again
    kPictures
};

const std::vector<std::unique_ptr<RecordPicture>>& Pictures() {
    static const auto pictures = [] {
        std::vector<std::unique_ptr<RecordPicture>> p;
        for (int i = 0; i < kPictures; ++i) p.push_back(std::make_unique<RecordPicture>());
        std::mt19937 random(11);
        RecordPicture& scene = *p[kScene];
        for (int i = 0; i < 16; ++i)
            scene.colours[i] = {static_cast<uint8_t>(i * 16), static_cast<uint8_t>(255 - i * 13),
                                static_cast<uint8_t>((i * 77) % 256)};
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                scene.pixels[y * kWidth + x] =
                    static_cast<uint8_t>(y >= 200 && y < 260 ? random() % 12 : (x / 40 + y / 30) % 12);
        *p[kBox] = scene;
        for (int y = 50; y < 90; ++y)
            for (int x = 100; x < 221; ++x) p[kBox]->pixels[y * kWidth + x] = 12;
        *p[kFade] = *p[kBox];
        p[kFade]->colours[12] = {40, 40, 40};
        *p[kUnused] = scene;
        p[kUnused]->colours[13] = {1, 2, 3};
        *p[kAlike] = scene;
        p[kAlike]->colours[2] = scene.colours[3];
        p[kAlike]->colours[7] = {200, 10, 10};
        *p[kNoise] = scene;
        for (int y = 200; y < 260; ++y)
            for (int x = 0; x < kWidth; ++x) p[kNoise]->pixels[y * kWidth + x] = static_cast<uint8_t>(random() % 12);
        return p;
    }();
    return pictures;
}

// --- Recording -----------------------------------------------------------

struct Shown {
    Pic picture;
    uint64_t at_us;
};

// The GIF the writer makes of the pictures shown, ended at end_us on
// `last`.
Gif Record(const std::vector<Shown>& shown, Pic last, uint64_t end_us) {
    const std::string path = testing_support::MakeTempDir() + "/run.gif";
    std::string error;
    std::unique_ptr<host::RecordingEncoder> gif = host::OpenRecording(path, host::RecordFormat::kGif, error);
    if (!gif) throw std::runtime_error("cannot open: " + error);
    for (const Shown& s : shown)
        if (!gif->Show(*Pictures()[s.picture], s.at_us)) throw std::runtime_error("Show failed: " + gif->Error());
    if (!gif->Finish(*Pictures()[last], end_us)) throw std::runtime_error("Finish failed: " + gif->Error());
    std::ifstream file(path, std::ios::binary);
    return DecodeGif(std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
}

// "" when the canvas is the picture, else the first pixel that differs.
std::string Differs(const std::vector<uint32_t>& canvas, Pic picture) {
    const std::vector<uint32_t> want = Rgb(*Pictures()[picture]);
    const auto [a, b] = std::mismatch(canvas.begin(), canvas.end(), want.begin());
    if (a == canvas.end()) return "";
    const size_t i = static_cast<size_t>(a - canvas.begin());
    char line[96];
    std::snprintf(line, sizeof line, "at (%zu, %zu) %06X, not %06X", i % kWidth, i / kWidth, *a, *b);
    return line;
}

struct TimingCase {
    const char* what;
    std::vector<Shown> shown;
    Pic last;
    uint64_t end_us;
    std::vector<std::pair<Pic, int>> frames;  // the picture on the canvas, its delay in hundredths
};

TEST(GifRecording, FramesKeepTheDelayRulesAndShowEveryPixel) {
    const TimingCase cases[] = {
        {"each change from the first whole hundredth after its moment",
         {{kScene, 0}, {kBox, 60'000}, {kFade, 123'400}, {kAlike, 150'000}, {kNoise, 190'000}},
         kNoise,
         250'000,
         {{kScene, 7}, {kBox, 6}, {kFade, 3}, {kAlike, 4}, {kNoise, 5}}},
        {"a newer change in the same hundredth takes the frame; the end rounds down",
         {{kScene, 0}, {kBox, 100'000}, {kFade, 105'000}},
         kFade,
         204'999,
         {{kScene, 11}, {kFade, 9}}},
        {"a change under 2 hundredths after the last waits for them; the end rounds up",
         {{kScene, 0}, {kBox, 100'000}, {kFade, 110'000}, {kNoise, 200'000}},
         kNoise,
         295'000,
         {{kScene, 11}, {kBox, 2}, {kFade, 8}, {kNoise, 9}}},
        {"of the changes that wait, the newest shows",
         {{kScene, 0}, {kBox, 100'000}, {kFade, 110'000}, {kNoise, 115'000}},
         kNoise,
         300'000,
         {{kScene, 11}, {kBox, 2}, {kNoise, 17}}},
        {"a flicker under half a hundredth leaves nothing",
         {{kScene, 0}, {kBox, 100'000}, {kScene, 102'000}},
         kScene,
         200'000,
         {{kScene, 20}}},
        {"a colour no pixel shows adds its time to the frame before",
         {{kScene, 0}, {kUnused, 100'000}, {kBox, 150'000}},
         kBox,
         200'000,
         {{kScene, 16}, {kBox, 4}}},
        {"the last picture keeps the last 2 hundredths",
         {{kScene, 0}, {kBox, 995'000}},
         kBox,
         1'000'000,
         {{kScene, 98}, {kBox, 2}}},
        {"a last picture not shown before is kept", {{kScene, 0}}, kBox, 1'000'000, {{kScene, 98}, {kBox, 2}}},
        {"a recording too short for two frames holds the last picture",
         {{kScene, 0}, {kBox, 5'000}},
         kBox,
         10'000,
         {{kBox, 1}}},
        {"a stillness beyond a 16-bit delay goes on in a frame of one pixel",
         {{kScene, 0}, {kBox, 700'000'000}},
         kBox,
         700'100'000,
         {{kScene, 65535}, {kScene, 4466}, {kBox, 9}}},
    };
    for (const TimingCase& c : cases) {
        SCOPED_TRACE(c.what);
        Gif gif;
        ASSERT_NO_THROW(gif = Record(c.shown, c.last, c.end_us));
        EXPECT_EQ(gif.width, kWidth);
        EXPECT_EQ(gif.height, kHeight);
        // No loop: a browser plays it once and keeps the last frame.
        EXPECT_FALSE(gif.extensions_other_than_control);
        ASSERT_EQ(gif.frames.size(), c.frames.size());
        int total = 0;
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const GifFrame& f = gif.frames[i];
            SCOPED_TRACE("frame " + std::to_string(i));
            EXPECT_EQ(f.delay, c.frames[i].second);
            EXPECT_EQ(Differs(f.rgb, c.frames[i].first), "");
            total += f.delay;
        }
        EXPECT_EQ(total, static_cast<int>((c.end_us + 5000) / 10000)) << "the delays add up to the length";
    }
}

// Each frame after the first stores the box around the pixels whose
// colour changes, and no more.
TEST(GifRecording, AFrameStoresTheBoxOfWhatChanged) {
    Gif gif;
    ASSERT_NO_THROW(gif = Record({{kScene, 0},
                                  {kBox, 100'000},
                                  {kFade, 200'000},
                                  {kScene, 300'000},
                                  {kAlike, 400'000},
                                  {kNoise, 500'000},
                                  {kScene, 700'000'000}},
                                 kScene, 700'100'000));
    ASSERT_GE(gif.frames.size(), 7u);
    const GifFrame& whole = gif.frames[0];
    EXPECT_EQ((std::vector<int>{whole.x, whole.y, whole.w, whole.h, whole.transparent}),
              (std::vector<int>{0, 0, kWidth, kHeight, -1}));
    for (size_t i = 1; i < gif.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const GifFrame& f = gif.frames[i];
        const std::vector<uint32_t>& before = gif.frames[i - 1].rgb;
        int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (before[y * kWidth + x] != f.rgb[y * kWidth + x]) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x + 1);
                    y1 = y + 1;
                }
        // A frame that changes nothing is the one pixel of a stillness
        // too long for one delay.
        if (y1 == 0) x0 = y0 = 0, x1 = y1 = 1;
        EXPECT_EQ((std::vector<int>{f.x, f.y, f.x + f.w, f.y + f.h}), (std::vector<int>{x0, y0, x1, y1}));
    }
    // The box drawn, then its colour a step darker: the fade's frame holds
    // exactly the box.
    EXPECT_EQ((std::vector<int>{gif.frames[2].x, gif.frames[2].y, gif.frames[2].w, gif.frames[2].h}),
              (std::vector<int>{100, 50, 121, 40}));
}

// The coder alone: every pixel decodes to its index, or to the transparent
// one where it may, over tables that fill and clear, runs that the
// look-ahead lengthens, and every code size a frame's table can have.
TEST(GifLzw, EveryPixelDecodesToItsIndexOrMayShowThrough) {
    struct Pattern {
        const char* what;
        int min_bits;
        int transparent;
        std::function<uint8_t(size_t i, std::mt19937& r)> index;
        int free_one_in;  // 0 for no pixel free
    };
    const size_t n = 640 * 120;
    const Pattern patterns[] = {
        {"noise, 4 colours", 2, -1, [](size_t, std::mt19937& r) { return uint8_t(r() % 4); }, 0},
        {"noise, 16 colours", 4, -1, [](size_t, std::mt19937& r) { return uint8_t(r() % 16); }, 0},
        {"one colour", 2, -1, [](size_t, std::mt19937&) { return uint8_t(1); }, 0},
        {"runs, some free", 3, 7, [](size_t i, std::mt19937&) { return uint8_t((i / 37) % 7); }, 3},
        {"stripes mostly free", 4, 15, [](size_t i, std::mt19937&) { return uint8_t(i % 640 < 320 ? 2 : 9); }, 2},
        {"noise, half free", 4, 12, [](size_t, std::mt19937& r) { return uint8_t(r() % 12); }, 2},
        {"two colours and transparent, all free", 2, 2, [](size_t i, std::mt19937&) { return uint8_t(i % 2); }, 1},
    };
    for (const Pattern& p : patterns) {
        SCOPED_TRACE(p.what);
        std::mt19937 random(5);
        std::vector<uint8_t> indices(n);
        std::vector<bool> free(n);
        for (size_t i = 0; i < n; ++i) {
            indices[i] = p.index(i, random);
            free[i] = p.free_one_in > 0 && random() % p.free_one_in == 0;
        }
        const std::vector<uint8_t> codes = host::GifLzwCodes(indices, free, p.transparent, p.min_bits);
        const std::vector<uint8_t> decoded = DecodeLzw(codes, p.min_bits);
        ASSERT_EQ(decoded.size(), n);
        for (size_t i = 0; i < n; ++i)
            ASSERT_TRUE(decoded[i] == indices[i] || (free[i] && decoded[i] == p.transparent))
                << "pixel " << i << " decodes to " << int(decoded[i]) << ", not " << int(indices[i]);
    }
}

// A file name asks for its format by its extension alone, in any case;
// the help and the refusals name the same extensions.
TEST(RecordFormats, ANameAsksByItsExtensionInAnyCase) {
    using host::RecordFormat;
    const std::pair<const char*, std::optional<RecordFormat>> names[] = {
        {"run.gif", RecordFormat::kGif},
        {"/tmp/RUN.GIF", RecordFormat::kGif},
        {"a.b/run.WebM", RecordFormat::kWebm},
        {"run.mp4", RecordFormat::kMp4},
        {"run.gif.txt", std::nullopt},
        {"films.gif/run", std::nullopt},
        {"run", std::nullopt},
        {"gif", std::nullopt},
        {"run.", std::nullopt},
    };
    for (const auto& [name, format] : names) EXPECT_EQ(host::RecordFormatOf(name), format) << name;
    EXPECT_EQ(host::RecordExtensionList(), ".gif, .webm or .mp4");
    EXPECT_EQ(host::RecordFormatsHelp(),
              "a .gif or .webm (VP9), exact, or an .mp4 (H.264), small for sharing and near the pictures, not exact");
    const std::string live = host::NextRecordingPath("/tmp", 1'700'000'000);
    EXPECT_EQ(host::RecordFormatOf(live), RecordFormat::kWebm) << live;
}

}  // namespace

// The art converter, run as the build runs it: small PNG fixtures written
// here, a manifest naming them, and the bytes of the .SPR files it makes or
// the message with which it refuses.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <cctype>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/png/png_io.h"

namespace fs = std::filesystem;

// The tools run here are the build's, MK3_CONVERTER and MK3_CONTACT
// (tests/CMakeLists.txt).

namespace {

using Bytes = std::vector<uint8_t>;

// The status stays -1 when the tool did not exit normally, for example when a signal killed it, so
// it can't pass for success.
struct Result {
    int status = -1;
    std::string err;
};

// Gives each test its own folder: PNGs go to art/, the manifest beside it, and Convert runs the
// tool, which writes to out/. The members are public because the refusal table's plain functions
// call them from outside the class.
class ConverterTest : public ::testing::Test {
public:
    fs::path dir;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        // Parameterised suite and test names contain slashes, which would otherwise split the
        // folder name into nested folders.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        // The process id keeps tests running in parallel processes apart; the removal below clears
        // what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("mk3_conv_" + std::to_string(getpid()) + "_" + name);
        fs::remove_all(dir);
        fs::create_directories(dir / "art");
        fs::create_directories(dir / "out");
    }
    void TearDown() override {
        // An empty dir means SetUp never got as far as choosing a folder.
        if (!dir.empty()) fs::remove_all(dir);
    }

    // An indexed PNG of w x h under art/; pixels row by row.
    void Png(const std::string& rel, int w, int h, const Bytes& pixels, int depth = 4) {
        host::png::IndexedImage img;
        img.width = w;
        img.height = h;
        img.pixels = pixels;
        // The palette has at least 16 entries and grows to the highest index used, so every pixel
        // has a colour: an index of 16 gives 17 entries. Such a palette no longer fits 4 bits, so
        // the write below then uses depth 8 whatever the caller asked for.
        int top = 15;
        for (uint8_t p : pixels) top = std::max<int>(top, p);
        for (int i = 0; i <= top; ++i) img.palette.push_back({uint8_t(i * 8), uint8_t(i * 4), uint8_t(i * 2)});
        fs::create_directories((dir / "art" / rel).parent_path());
        std::string err;
        // A failed assertion here returns from this helper only; the calling test goes on.
        ASSERT_TRUE(host::png::WriteIndexedPng((dir / "art" / rel).string(), img, top > 15 ? 8 : depth, err)) << err;
    }
    // A one-colour PNG of w x h.
    void Flat(const std::string& rel, int w, int h, uint8_t colour = 1) { Png(rel, w, h, Bytes(w * h, colour)); }

    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // tool starts.
    void Manifest(const std::string& text) { std::ofstream(dir / "manifest.txt") << text; }

    // The name goes into the command unquoted, so one call can ask for several files separated by
    // spaces. The paths are quoted.
    Result Convert(const std::string& name, const std::string& tool = MK3_CONVERTER) {
        const std::string cmd = "'" + tool + "' --manifest '" + (dir / "manifest.txt").string() + "' --art '" +
                                (dir / "art").string() + "' --out '" + (dir / "out").string() + "' " + name + " 2> '" +
                                (dir / "err.txt").string() + "'";
        Result r;
        const int s = std::system(cmd.c_str());
        // std::system returns a wait status, not the exit code itself, so it has to be unpacked
        // first.
        r.status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        std::ifstream in(dir / "err.txt");
        std::stringstream ss;
        ss << in.rdbuf();
        r.err = ss.str();
        return r;
    }

    // A file that can't be opened gives an empty result, which then fails the caller's size or
    // content check.
    Bytes Output(const std::string& name) {
        std::ifstream in(dir / "out" / name, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// Low byte first. The caller must make sure that at + 1 is still inside b.
int Word(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8; }

// Colour of pixel (x, y) of the block starting at byte `at`, read back
// plane by plane.
int BlockPixel(const Bytes& b, size_t at, int x, int y) {
    // Four header bytes hold width and height; then each row stores its four planes one after
    // another, each padded to whole bytes. For w = 9 a plane row takes 2 bytes, so row 1 starts at
    // at + 12, and x = 8 is the top bit of the second byte.
    const int w = Word(b, at), bytes = (w + 7) / 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (b[at + 4 + (y * 4 + plane) * bytes + x / 8] & (0x80 >> (x % 8))) colour |= 1 << plane;
    return colour;
}

TEST_F(ConverterTest, NinePixelBlockHasTwoBytesPerPlaneRowAndItsExactBytes) {
    // Row 0: colour 1 at x 0, colour 8 at x 8. Row 1: colour 6 at x 1, 15 at x 8.
    Bytes px(18, 0);
    px[0] = 1;
    px[8] = 8;
    // Colour 6 is binary 0110, so x = 1 sets 0x40 in planes 1 and 2 only.
    px[9 + 1] = 6;
    px[9 + 8] = 15;
    Png("b.png", 9, 2, px);
    // 631 + 9 = 640 and 478 + 2 = 480, the furthest placements still allowed.
    Manifest("B.SPR block source=b.png palette=board at=631,0 at=0,478\n");  // both touch the screen edge
    const Result r = Convert("B.SPR");
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes expected = {
        0xFD, 0,    0,    0,    0,    20,   0,           // marker, segment 0, offset 0, L = 4 + 4*2*2
        9,    0,    2,    0,                             // W, H
        0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80,  // row 0: planes 0..3, 2 bytes each
        0x00, 0x80, 0x40, 0x80, 0x40, 0x80, 0x00, 0x80,  // row 1
    };
    EXPECT_EQ(Output("B.SPR"), expected);
}

TEST_F(ConverterTest, EveryColourSurvivesTheRoundTripAtBothBitDepths) {
    const int w = 13, h = 5;  // odd width: the last byte of each plane row is partly unused
    Bytes px(w * h);
    // Row 0 holds 13 different colours and row 1 brings the remaining 2, 9 and 11, so all sixteen
    // occur.
    for (int i = 0; i < w * h; ++i) px[i] = static_cast<uint8_t>((i * 7 + i / w) % 16);
    for (int depth : {4, 8}) {
        Png("r.png", w, h, px, depth);
        Manifest("R.SPR block source=r.png palette=preset4 at=0,0\n");
        const Result r = Convert("R.SPR");
        ASSERT_EQ(r.status, 0) << r.err;
        const Bytes out = Output("R.SPR");
        // Width 13 needs 2 bytes per plane row, so this is 7 + 4 + 40 = 51 bytes, and the length
        // word leaves out the 7-byte file header: 44.
        ASSERT_EQ(out.size(), 7u + 4 + 4 * 2 * h);
        EXPECT_EQ(Word(out, 5), static_cast<int>(out.size()) - 7);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) EXPECT_EQ(BlockPixel(out, 7, x, y), px[y * w + x]) << x << "," << y;
            // 16 stored bits minus 13 pixels leave the low three bits of the second byte, hence
            // the mask 0x07.
            for (int plane = 0; plane < 4; ++plane)  // bits past the width are written 0
                EXPECT_EQ(out[7 + 4 + (y * 4 + plane) * 2 + 1] & 0x07, 0);
        }
    }
}

TEST_F(ConverterTest, StripFramesSitAtTheirColumnsAndMissingFramesStayZero) {
    // 20 words per frame; frames 1 and 3 delivered, 0 and 2 not: the file
    // runs to the end of frame 3's column.
    Png("s/1.png", 8, 2, Bytes(16, 5));
    Png("s/3.png", 8, 2, Bytes(16, 9));
    Manifest(
        "S.SPR strip source=s/ words=20 frames=5 palette=board\n"
        "      at=10,10:1 at=20,10:3\n");
    const Result r = Convert("S.SPR");
    ASSERT_EQ(r.status, 0) << r.err;
    const Bytes out = Output("S.SPR");
    // Four columns, frames 0 to 3, though the manifest allows five: the highest frame delivered
    // sets the length.
    ASSERT_EQ(out.size(), 7u + 2 * 20 * 4);
    EXPECT_EQ(Word(out, 5), 2 * 20 * 4);
    const size_t data = 7, column = 40;
    for (int f = 0; f < 4; ++f) {
        const bool present = f == 1 || f == 3;
        const size_t at = data + column * f;
        EXPECT_EQ(Word(out, at), present ? 8 : 0) << "frame " << f;
        EXPECT_EQ(Word(out, at + 2), present ? 2 : 0) << "frame " << f;
        if (present) {
            EXPECT_EQ(BlockPixel(out, at, 7, 1), f == 1 ? 5 : 9);
        }
        // A present frame fills 4 + 4 * 1 * 2 = 12 bytes of its 40-byte column and the rest is
        // padding. An absent frame is checked from its first byte.
        for (size_t k = at + (present ? 12 : 0); k < at + column; ++k) EXPECT_EQ(out[k], 0) << "byte " << k;
    }
}

TEST_F(ConverterTest, PictureFileIsTextWithLeadingZeroBytesAndCrLf) {
    Png("p.png", 3, 2, {0, 15, 7, 1, 2, 3});
    // The picture exactly fills both its capacity of 2 rows and the screen's bottom right corner,
    // so the limits are inclusive.
    Manifest("P.SPR picture source=p.png capacity=2 palette=board at=637,478\n");
    const Result r = Convert("P.SPR");
    ASSERT_EQ(r.status, 0) << r.err;
    // The explicit lengths are needed because a string built from the bare literal would stop at
    // the leading zero byte. Width comes before height, and a pixel is the letter 'd' plus its
    // colour: 0, 15, 7 become d, s, k.
    const std::string expected = std::string("\0Picture for VUMEX+.\x1b\r\n", 23) + std::string("\0 3\r\n", 5) +
                                 std::string("\0 2\r\n", 5) + std::string("\0dsk\r\n", 6) + std::string("\0efg\r\n", 6);
    const Bytes out = Output("P.SPR");
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
}

struct Refusal {
    const char* what;
    const char* manifest;
    // A plain function pointer, so the lambdas in the table capture nothing and reach the test's
    // folder through the fixture they are given.
    void (*make)(ConverterTest&);
    const char* file;    // the file the message must name
    const char* reason;  // and a part of the reason
};

// GoogleTest finds this by argument lookup and prints the case's description instead of the
// struct's raw bytes.
void PrintTo(const Refusal& refusal, std::ostream* os) { *os << refusal.what; }

class RefusalTest : public ConverterTest, public ::testing::WithParamInterface<Refusal> {};

// Each manifest builds X.SPR, so one test body can serve all rows. A row should break one rule
// only, or another message could come first. The edge cases miss by little: 632 + 9 = 641 is one
// column too far, and that row's valid first placement shows that later ones are checked too.
const Refusal Refusals[] = {
    {"frame too big for its column", "X.SPR strip source=x/ words=9 frames=3 palette=board at=0,0:1\n",
     [](ConverterTest& t) { t.Flat("x/1.png", 9, 2); },  // 2 + 2*2*2 = 10 words
     "x/1.png", "needs 2 + 2*2*2 = 10 words"},
    {"more frames than the strip", "X.SPR strip source=x/ words=9 frames=3 palette=board at=0,0:1\n",
     [](ConverterTest& t) {
         // An 8 x 1 frame needs 4 words of the 9, so size is no obstacle; with frames=3 the
         // numbers end at 2, and 3.png is one too many.
         t.Flat("x/1.png", 8, 1);
         t.Flat("x/3.png", 8, 1);
     },
     "x/3.png", "more frames than the strip"},
    {"frames of different sizes", "X.SPR strip source=x/ words=20 frames=3 palette=board at=0,0:1-2\n",
     [](ConverterTest& t) {
         // These take 6 and 8 words and both fit in 20, leaving the differing heights as the
         // reason to refuse.
         t.Flat("x/1.png", 8, 2);
         t.Flat("x/2.png", 8, 3);
     },
     "x/2.png", "same size"},
    {"picture taller than its capacity", "X.SPR picture source=x.png capacity=2 palette=board at=0,0\n",
     [](ConverterTest& t) { t.Flat("x.png", 4, 3); }, "x.png", "at most 2 rows"},
    {"colour index above 15", "X.SPR block source=x.png palette=board at=0,0\n",
     [](ConverterTest& t) {
         // The sixth pixel of a 3-wide image is column 2, row 1, the position the message must
         // give.
         t.Png("x.png", 3, 2, {0, 1, 2, 3, 4, 16});
     },
     "x.png", "pixel (2, 1) has colour index 16"},
    {"a PNG that is not indexed", "X.SPR block source=x.png palette=board at=0,0\n",
     [](ConverterTest& t) {
         std::string err;
         host::png::WriteRgbPng((t.dir / "art" / "x.png").string(), 2, 1, Bytes(6, 0), err);
     },
     "x.png", "not an indexed-colour PNG"},
    {"missing block source", "X.SPR block source=x.png palette=board at=0,0\n", [](ConverterTest&) {}, "x.png",
     "missing source"},
    {"placed frame without a PNG", "X.SPR strip source=x/ words=9 frames=3 palette=board at=0,0:1-2\n",
     [](ConverterTest& t) { t.Flat("x/1.png", 8, 1); }, "x/2.png", "missing source"},
    {"block off the right edge", "X.SPR block source=x.png palette=board at=0,0 at=632,0\n",
     [](ConverterTest& t) { t.Flat("x.png", 9, 2); }, "x.png", "off the 640 x 480 screen"},
    {"strip frame off the bottom", "X.SPR strip source=x/ words=9 frames=3 palette=board at=0,479:1\n",
     [](ConverterTest& t) { t.Flat("x/1.png", 8, 2); }, "x/1.png", "off the 640 x 480 screen"},
    {"picture off the left edge", "X.SPR picture source=x.png capacity=9 palette=board at=-1,0\n",
     [](ConverterTest& t) { t.Flat("x.png", 4, 3); }, "x.png", "off the 640 x 480 screen"},
};

TEST_P(RefusalTest, FailsNamingTheFileAndTheReasonAndLeavesNoOutput) {
    const Refusal& c = GetParam();
    Manifest(c.manifest);
    c.make(*this);
    std::ofstream(dir / "out" / "X.SPR") << "stale";  // an earlier good build must not survive
    const Result r = Convert("X.SPR");
    EXPECT_NE(r.status, 0) << c.what;
    // The full path must stand directly before ": error:", so a message that merely mentions the
    // file elsewhere does not pass.
    EXPECT_NE(r.err.find((dir / "art" / c.file).string() + ": error:"), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << c.what << "\n" << r.err;
    EXPECT_FALSE(fs::exists(dir / "out" / "X.SPR")) << c.what;
}

// Each case is named after what it refuses, so a failure says which.
std::string RefusalName(const ::testing::TestParamInfo<Refusal>& info) {
    // GoogleTest accepts only letters, digits and underscores here, and the names must be unique.
    // Each run of other characters becomes one underscore, and none is put at the start.
    std::string name;
    for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Converter, RefusalTest, ::testing::ValuesIn(Refusals), RefusalName);

TEST_F(ConverterTest, ContactSheetDrawsEveryBuiltFile) {
    Flat("a.png", 8, 4);
    Flat("s/1.png", 8, 2);
    Manifest(
        "A.SPR block source=a.png palette=board,preset4 at=0,0\n"
        "S.SPR strip source=s/ words=20 frames=3 palette=board at=0,0:1\n"
        "N.SPR block source=n.png palette=board at=0,0\n");  // never built
    // N.SPR stays in the manifest but is not converted; the contact tool must skip it and still
    // exit with 0.
    ASSERT_EQ(Convert("A.SPR S.SPR").status, 0);
    const std::string cmd = std::string("'") + MK3_CONTACT + "' --manifest '" + (dir / "manifest.txt").string() +
                            "' --data '" + (dir / "out").string() + "' --out '" + (dir / "sheets").string() +
                            "' > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    // Sheets are named in lower case after their files. file_size throws when a sheet does not
    // exist, which also fails the test.
    for (const char* sheet : {"all.png", "a.png", "s.png"})
        EXPECT_GT(fs::file_size(dir / "sheets" / sheet), 0u) << sheet;
    EXPECT_FALSE(fs::exists(dir / "sheets" / "n.png"));
}

}  // namespace

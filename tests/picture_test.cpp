// Block files, image strips and text pictures with their dissolve, checked
// pixel by pixel on the headless screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "picture/image_blocks.h"
#include "picture/picture_file.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"
#include "support/block_files.h"
#include "support/test_support.h"

using platform::PixelAt;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using ImageBlockTest = testing_support::InProcessRun;
using ImageBlock = testing_support::InProcessRun;
using PictureTest = testing_support::InProcessRun;
using Picture = testing_support::InProcessRun;

// Blocks here have the unused bits at the end of each plane row set on
// purpose: they must be ignored.
std::vector<int16_t> MakeBlock(int w, int h, const testing_support::ColourAt& colour) {
    return testing_support::BlockWords(w, h, colour, true);
}
using testing_support::BlockFile;

// A background that differs from pixel to pixel in every plane.
int Background(int x, int y) { return (x * 7 + y * 3) % 16; }
void PaintBackground() {
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) platform::Screen().pixels[y * 640 + x] = static_cast<uint8_t>(Background(x, y));
}

int Combine(int action, int s, int b) {
    switch (action) {
        case 1: return b;
        case 2: return 15 - b;
        case 3: return s & b;
        case 4: return s | b;
        case 5: return s ^ b;
    }
    return s;
}

// The screen holds the background everywhere except a w x h block at (x, y)
// whose pixels are expected(i, j).
template <typename Expected>
void ExpectScreen(int x, int y, int w, int h, Expected expected) {
    int wrong = 0;
    for (int py = 0; py < 480; ++py)
        for (int px = 0; px < 640; ++px) {
            const bool inside = px >= x && px < x + w && py >= y && py < y + h;
            const int want = inside ? expected(px - x, py - y) : Background(px, py);
            if (PixelAt(px, py) != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << int(PixelAt(px, py)) << ", want " << want;
        }
    EXPECT_EQ(wrong, 0);
}

std::vector<std::string> TraceLines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
}

// Picture files: lines of a 0 byte, the text, CR LF.
std::string PictureFile(const std::vector<std::string>& lines) {
    std::string file;
    for (const std::string& l : lines) file += std::string(1, '\0') + l + "\r\n";
    return file;
}
const std::string Signature = std::string("Picture for VUMEX+.") + char(27);

std::string RowText(const std::vector<int>& colours) {
    std::string row;
    for (int c : colours) row.push_back(static_cast<char>(c + 100));
    return row;
}

// The pixel each SetPixel of the dissolve touched, in order: every SetPixel
// passes a poll point first and leaves the current point on its pixel.
std::vector<std::pair<int, int>> touched;
bool first_poll = true;
void RecordPoint() {
    if (!first_poll) touched.push_back({CurrentPoint().x, CurrentPoint().y});
    first_poll = false;
}
std::vector<std::pair<int, int>> DissolveOrder(int16_t x, int16_t y, const PictureLines& picture) {
    touched.clear();
    first_poll = true;
    SetPollHook(RecordPoint);
    DrawPictureDissolve(x, y, picture);
    RecordPoint();
    SetPollHook(nullptr);
    return touched;
}

PictureLines MakePicture(int w, int h, int (*colour)(int, int)) {
    PictureLines p = CreatePicture(static_cast<int16_t>(h + 2));
    p[0] = std::to_string(w);
    p[1] = std::to_string(h);
    for (int r = 0; r < h; ++r) {
        std::vector<int> row;
        for (int c = 0; c < w; ++c) row.push_back(colour(c, r));
        p[r + 2] = RowText(row);
    }
    return p;
}

int Pattern(int c, int r) { return (c * 5 + r * 3 + c * r) % 16; }

}  // namespace

TEST_F(ImageBlockTest, LoadAndPutImageCombinesWithEachAction) {
    // 9 pixels wide: two bytes per plane row, the second holding one pixel.
    auto colour = [](int i, int j) { return (i * 5 + j * 11 + 3) % 16; };
    for (int16_t action = 0; action <= 6; ++action) {
        const std::string dir = testing_support::StartHeadless();
        testing_support::WriteDataFile("BLK.SPR", BlockFile(MakeBlock(9, 3, colour)));
        PaintBackground();
        testing_support::StartTrace(dir + "/trace");
        LoadAndPutImage(13, 20, "blk.spr", action);
        testing_support::StopTrace();
        ExpectScreen(13, 20, 9, 3,
                     [&](int i, int j) { return Combine(action, Background(13 + i, 20 + j), colour(i, j)); });
        // The file is opened and closed whatever the action.
        const std::vector<std::string> lines = TraceLines(dir + "/trace");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "open blk.spr input") << "action " << action;
        EXPECT_EQ(lines.back(), "close") << "action " << action;
    }
}

TEST_F(ImageBlockTest, SpareDataAfterTheBlockIsIgnored) {
    std::vector<int16_t> words = MakeBlock(16, 2, [](int i, int) { return i; });
    words.resize(words.size() + 5, -1);
    testing_support::WriteDataFile("SPARE.SPR", BlockFile(words));
    PaintBackground();
    LoadAndPutImage(600, 470, "SPARE.SPR", 1);
    ExpectScreen(600, 470, 16, 2, [](int i, int) { return i; });
}

TEST_F(ImageBlockTest, StripFramesSitAtWholeColumns) {
    // Columns of 20 words (R = 19); a 10 x 4 block takes 2 + 2*2*4 = 18.
    ImageStrip strip = CreateStrip(19, 5);
    EXPECT_EQ(strip.rows, 20);
    EXPECT_EQ(strip.frames, 5);
    ASSERT_EQ(strip.words.size(), 100u);
    for (int16_t w : strip.words) EXPECT_EQ(w, 0);

    // The file reaches frames 0 to 2 only, the last one partly.
    auto frame_colour = [](int f) { return [f](int i, int j) { return (i + j * 3 + f * 4) % 16; }; };
    std::vector<int16_t> data;
    for (int f = 0; f < 3; ++f) {
        std::vector<int16_t> block = MakeBlock(10, 4, frame_colour(f));
        block.resize(20, 0);
        data.insert(data.end(), block.begin(), block.end());
    }
    data.resize(2 * 20 + 7);
    testing_support::WriteDataFile("STRIP.SPR", BlockFile(data));
    LoadImageFrames("STRIP.SPR", strip);
    for (size_t k = 0; k < strip.words.size(); ++k)
        EXPECT_EQ(strip.words[k], k < data.size() ? data[k] : 0) << "word " << k;

    for (int16_t f : {0, 1}) {
        PaintBackground();
        PutImageFrame(100, 50, f, strip, 1);
        ExpectScreen(100, 50, 10, 4, frame_colour(f));
    }
    PaintBackground();
    PutImageFrame(100, 50, 1, strip, 0);
    PutImageFrame(100, 50, 1, strip, 6);
    PutImageFrame(100, 50, 99, strip, 0);  // no action: the frame is never looked at
    ExpectScreen(0, 0, 0, 0, [](int, int) { return 0; });

    FreeStrip(strip);
    EXPECT_TRUE(strip.words.empty());
    EXPECT_EQ(strip.frames, 0);
}

TEST_F(ImageBlockTest, AndThenXorLaysAShapedSprite) {
    // Frame 1: the mask (0 inside the shape, 15 outside); frame 2: the sprite
    // (its colour inside, 0 outside).
    auto inside = [](int i, int j) { return (i - 4) * (i - 4) + (j - 4) * (j - 4) <= 12; };
    ImageStrip strip = CreateStrip(99, 3);
    std::vector<int16_t> mask = MakeBlock(9, 9, [&](int i, int j) { return inside(i, j) ? 0 : 15; });
    std::vector<int16_t> sprite = MakeBlock(9, 9, [&](int i, int j) { return inside(i, j) ? 9 : 0; });
    std::copy(mask.begin(), mask.end(), strip.words.begin() + 100);
    std::copy(sprite.begin(), sprite.end(), strip.words.begin() + 200);
    PaintBackground();
    PutImageFrame(31, 7, 1, strip, 3);
    PutImageFrame(31, 7, 2, strip, 5);
    ExpectScreen(31, 7, 9, 9, [&](int i, int j) { return inside(i, j) ? 9 : Background(31 + i, 7 + j); });
}

TEST_F(ImageBlock, BrokenBlockFilesAndFramesStopWithAClearMessage) {
    const std::vector<int16_t> block = MakeBlock(10, 4, [](int, int) { return 3; });  // 18 words
    std::vector<uint8_t> truncated = BlockFile(block);
    truncated.resize(truncated.size() - 4);
    testing_support::WriteDataFile("TRUNC.SPR", truncated);
    testing_support::WriteDataFile("TINY.SPR", std::vector<uint8_t>{0xFD, 0, 0});
    testing_support::WriteDataFile("BIG.SPR", BlockFile(std::vector<int16_t>(61, 1)));
    testing_support::WriteDataFile("FIT.SPR", BlockFile(std::vector<int16_t>(60, 0)));
    testing_support::WriteDataFile("OFF.SPR", BlockFile(block));

    // Standard error names each file by its path.
    const std::string dir = testing_support::DataDir() + "/";
    EXPECT_FATAL("File not found: " + dir + "NOSUCH.SPR", LoadAndPutImage(0, 0, "NOSUCH.SPR", 1));
    EXPECT_FATAL("Broken block file " + dir + "TRUNC.SPR: ", LoadAndPutImage(0, 0, "TRUNC.SPR", 1));
    EXPECT_FATAL("shorter than its header", LoadAndPutImage(0, 0, "TINY.SPR", 1));
    EXPECT_FATAL("Illegal function call", LoadAndPutImage(631, 0, "OFF.SPR", 1));

    ImageStrip strip = CreateStrip(19, 3);
    EXPECT_FATAL("Block file " + dir + "BIG.SPR holds 122 bytes, more than the 120 of its store",
                 LoadImageFrames("BIG.SPR", strip));
    LoadImageFrames("FIT.SPR", strip);
    EXPECT_FATAL("frame 3 outside the strip's frames 0..2", PutImageFrame(0, 0, 3, strip, 1));
    EXPECT_FATAL("frame -1 outside", PutImageFrame(0, 0, -1, strip, 1));
    // A block that claims more words than its column.
    std::vector<int16_t> wide = MakeBlock(17, 4, [](int, int) { return 3; });  // 26 words
    std::copy(wide.begin(), wide.begin() + 20, strip.words.begin() + 20);
    EXPECT_FATAL("frame 1: a 17 x 4 block does not fit its strip column of 20 words", PutImageFrame(0, 0, 1, strip, 1));
    // An empty frame has no width.
    EXPECT_FATAL("Illegal function call", PutImageFrame(0, 0, 2, strip, 1));
}

TEST_F(PictureTest, DissolveOfFiveByOne) {
    const PictureLines p = MakePicture(5, 1, Pattern);
    const auto order = DissolveOrder(10, 20, p);
    // Pass 1 sets columns 0 and 4, passes 2 to 4 columns 1, 2, 3.
    EXPECT_EQ(order, (std::vector<std::pair<int, int>>{{10, 20}, {14, 20}, {11, 20}, {12, 20}, {13, 20}}));
}

TEST_F(PictureTest, DissolveOfFourByFourFollowsThePassTable) {
    const PictureLines p = MakePicture(4, 4, Pattern);
    const auto order = DissolveOrder(0, 0, p);
    // The outer ring clockwise from the top-left, then the inner four.
    const std::vector<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3},
                                                   {1, 3}, {0, 3}, {0, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
    EXPECT_EQ(order, want);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(PixelAt(c, r), Pattern(c, r));
}

TEST_F(PictureTest, DissolveSetsEveryPixelOnceInPassOrder) {
    const int w = 13, h = 10, x = 300, y = 200;
    const PictureLines p = MakePicture(w, h, Pattern);
    const auto order = DissolveOrder(x, y, p);
    ASSERT_EQ(order.size(), size_t(w * h));
    // Position within the 4 x 4 cell of each pass, in the order of the passes.
    const std::vector<std::pair<int, int>> passes = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3},
                                                     {1, 3}, {0, 3}, {0, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2}};
    size_t k = 0;
    for (const auto& [dc, dr] : passes)
        for (int r = dr; r < h; r += 4)
            for (int c = dc; c < w; c += 4, ++k) EXPECT_EQ(order[k], std::make_pair(x + c, y + r)) << "write " << k;
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c) EXPECT_EQ(PixelAt(x + c, y + r), Pattern(c, r));
}

TEST_F(PictureTest, LoadPictureAndDissolveAFullSizePicture) {
    // Board 1's picture size; a width line with a space before its digits,
    // rows longer than the width and a surplus row.
    const int w = 403, h = 168;
    std::vector<std::string> lines = {Signature, " " + std::to_string(w), " " + std::to_string(h)};
    for (int r = 0; r < h; ++r) {
        std::vector<int> row;
        for (int c = 0; c < w + 3; ++c) row.push_back(Pattern(c, r));
        lines.push_back(RowText(row));
    }
    lines.push_back("surplus");
    testing_support::WriteDataFile("BOARD1X.SPR", PictureFile(lines));
    PictureLines p = CreatePicture(170);
    LoadPicture("board1x.spr", p);
    EXPECT_EQ(p[0], std::to_string(w));
    EXPECT_EQ(p[1], std::to_string(h));
    EXPECT_EQ(p[2], lines[3]);
    EXPECT_EQ(p[169], lines[170]);
    // The channel is left open, just past the last row read.
    EXPECT_EQ(ReadTextItem(), "surplus");

    PaintBackground();
    DrawPictureDissolve(220, 160, p);
    ExpectScreen(220, 160, w, h, [](int c, int r) { return Pattern(c, r); });
}

TEST_F(PictureTest, PictureSizeTextsAndOddCharacters) {
    struct Case {
        std::string width, height;
        int w, h;
    };
    for (const Case& c : {Case{" 639", "1", 639, 1}, Case{"2.6", "  1.4", 3, 1}, Case{"", "1", 0, 1},
                          Case{"abc", "1", 0, 1}, Case{"3", "-2", 3, 0}}) {
        PictureLines p = CreatePicture(3);
        p[0] = c.width;
        p[1] = c.height;
        p[2] = std::string(639, 'e');
        PaintBackground();
        DrawPictureDissolve(0, 0, p);
        ExpectScreen(0, 0, c.w, c.h, [](int, int) { return 1; });
    }
    // Characters outside "d".."s" draw as 15.
    PictureLines p = CreatePicture(3);
    p[0] = "3", p[1] = "1", p[2] = "cdt";
    PaintBackground();
    DrawPictureDissolve(0, 0, p);
    ExpectScreen(0, 0, 3, 1, [](int c, int) { return c == 1 ? 0 : 15; });
}

TEST_F(PictureTest, AFileWithoutTheSignatureLeavesThePictureAlone) {
    const std::vector<std::string> rows = {"2", "1", "ee"};
    for (const std::string& first :
         {std::string("Picture for VUMEX+."), std::string("picture for VUMEX+.\x1b"), std::string("")}) {
        std::vector<std::string> lines = rows;
        lines.insert(lines.begin(), first);
        testing_support::WriteDataFile("PIC.SPR", PictureFile(lines));
        PictureLines p = CreatePicture(5);
        LoadPicture("PIC.SPR", p);
        for (const std::string& e : p) EXPECT_EQ(e, "");
        PaintBackground();
        DrawPictureDissolve(0, 0, p);
        ExpectScreen(0, 0, 0, 0, [](int, int) { return 0; });
    }
}

TEST_F(PictureTest, APictureAsTallAsItsStoreLoads) {
    testing_support::WriteDataFile("PIC.SPR", PictureFile({Signature, " 2", " 4", "ee", "ff", "gg", "hh"}));
    PictureLines p = CreatePicture(6);
    LoadPicture("PIC.SPR", p);
    EXPECT_EQ(p[5], "hh");
}

TEST_F(Picture, BrokenPictureFilesStopWithTheirMessage) {
    testing_support::WriteDataFile("FEW.SPR", PictureFile({Signature, " 2", " 3", "ee", "ff"}));
    testing_support::WriteDataFile("TALL.SPR", PictureFile({Signature, " 2", " 5", "ee", "ff", "gg", "hh", "ii"}));
    testing_support::WriteDataFile("SIZES.SPR", PictureFile({Signature, " 2"}));

    PictureLines p = CreatePicture(6);
    const std::string dir = testing_support::DataDir() + "/";
    EXPECT_FATAL("File not found: " + dir + "NONE.SPR", LoadPicture("NONE.SPR", p));
    EXPECT_FATAL("Input past end of file: " + dir + "FEW.SPR", LoadPicture("FEW.SPR", p));
    EXPECT_FATAL("Input past end of file: " + dir + "SIZES.SPR", LoadPicture("SIZES.SPR", p));
    EXPECT_FATAL("Picture " + dir + "TALL.SPR is 5 rows tall, its store holds 4", LoadPicture("TALL.SPR", p));
}

namespace {
int polls_before_failure = 0;
void CountPollPoints() { ++polls_before_failure; }
}  // namespace

TEST_F(Picture, AShortRowStopsTheDissolveWhereItIsReached) {
    // Row 1 lacks column 4, first reached by pass 12, after 7 pixels: the 5
    // of row 0, (3, 1) in pass 5 and (0, 1) in pass 12.
    PictureLines p = CreatePicture(4);
    p[0] = "5", p[1] = "2", p[2] = "eeeee", p[3] = "ffff";
    SetPollHook(CountPollPoints);
    EXPECT_FATAL("Illegal function call", DrawPictureDissolve(0, 0, p));
    // The seven pixels set before it, each at its poll point.
    EXPECT_EQ(polls_before_failure, 7);
}

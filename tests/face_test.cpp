// The face-making scenes: the outline, board 1 and FACE.DAT, the part
// boards, the reveal's shaded face and the finale's steps, driven in-process
// on the headless backend with scripted pointers and small fixture files,
// and checked against independent re-computations.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "face/boards.h"
#include "face/face_state.h"
#include "face/finale.h"
#include "host/backends/mouse_script.h"
#include "host/png/png_io.h"
#include "palette/palette.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/periodic_event.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"
#include "support/block_files.h"
#include "support/test_support.h"
#include "text/fonts.h"
#include "text/johab.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using FaceOutline = testing_support::InProcessRun;
using Board1 = testing_support::InProcessRun;
using PartBoards = testing_support::InProcessRun;
using Reveal = testing_support::InProcessRun;
using Finale = testing_support::InProcessRun;
using FaceSession = testing_support::InProcessRun;

namespace fs = std::filesystem;
using host::ScriptedPointer;
using platform::PixelAt;
using testing_support::StartHeadless;
using testing_support::WriteDataFile;

// ---- fixture files ----------------------------------------------------------

using Bytes = std::vector<uint8_t>;

using testing_support::BlockFile;
using testing_support::StripFile;
Bytes Block(int w, int h, const testing_support::ColourAt& colour) { return testing_support::BlockBytes(w, h, colour); }
Bytes Solid(int w, int h, int colour) { return testing_support::SolidBlockBytes(w, h, colour); }

// Frame f a solid w x h block of colour f, for frames 1..count-1.
Bytes NumberedStrip(int words_per_frame, int count, int w, int h) {
    std::vector<Bytes> frames = {Bytes{}};
    for (int f = 1; f < count; ++f) frames.push_back(Solid(w, h, f));
    return StripFile(words_per_frame, frames);
}

// A one-pixel closing picture, so the dissolve covers nothing worth seeing.
std::string TinyPicture() {
    const std::string z(1, '\0');
    return z + "Picture for VUMEX+.\x1b\r\n" + z + " 1\r\n" + z + " 1\r\n" + z + "d\r\n";
}

// Board 1: the face area background is colour 6 with one pixel of the
// outline colour; button frame f is a solid block of colour f.
void WriteBoard1Files(int spot_x, int spot_y) {
    WriteDataFile("BOARD1.SPR", BlockFile(Solid(8, 8, 0)));
    WriteDataFile(
        "BOARD1a.SPR",
        BlockFile(Block(120, 120, [&](int x, int y) { return (225 + x == spot_x && 183 + y == spot_y) ? 14 : 6; })));
    WriteDataFile("BOARD1b.SPR", NumberedStrip(453, 7, 26, 24));
    WriteDataFile("BOARD1c.SPR", BlockFile(Solid(8, 8, 0)));
    WriteDataFile("BOARD1X.SPR", TinyPicture());
}

// Option strips: frame f colour f; each file's frames have a height of
// their own, so a thumbnail tells which file it came from.
int OptionFrameHeight(int board) { return 2 * board; }

void WritePartBoardFiles() {
    for (int board = 2; board <= 5; ++board) {
        const std::string n = std::to_string(board);
        WriteDataFile("BOARD" + n + "a.SPR", NumberedStrip(3245, 7, 8, OptionFrameHeight(board)));
        WriteDataFile("BOARD" + n + ".SPR", BlockFile(Solid(8, 8, 0)));
    }
    WriteDataFile("BOARD1c.SPR", BlockFile(Solid(8, 8, 0)));
    WriteDataFile("BOARD2X.SPR", TinyPicture());
}

void WriteRevealFiles() {
    WriteDataFile("BOARD5a.SPR", NumberedStrip(3245, 7, 8, 8));
    WriteDataFile("ANI1.SPR", NumberedStrip(1657, 13, 8, 8));
}

// Part layer files DATA1..DATA5: a 48 x 1 block of six 8-pixel segments.
// File n lays segment n, and files 1 and 2 also segment 0, so the later
// of the two shows there. The image of option c in file n has the colour
// LayerCode(n, c).
int LayerCode(int file, int option) { return 3 * (file - 1) + option; }

void WritePartLayerFiles() {
    for (int n = 1; n <= 5; ++n) {
        auto lays = [n](int x) { return x / 8 == n || (x / 8 == 0 && n <= 2); };
        std::vector<Bytes> frames = {Bytes{}};
        for (int c = 1; c <= 3; ++c) frames.push_back(Block(48, 1, [&](int x, int) { return lays(x) ? 0 : 15; }));
        for (int c = 1; c <= 3; ++c)
            frames.push_back(Block(48, 1, [&](int x, int) { return lays(x) ? LayerCode(n, c) : 0; }));
        WriteDataFile("DATA" + std::to_string(n) + ".SPR", StripFile(3173, frames));
    }
}

// Fonts whose every glyph is a solid block, so each byte cell of a text
// shows the colour it was last drawn in.
void WriteFullFonts() {
    WriteDataFile("ENGF.FNT", Bytes(4096, 0xFF));
    WriteDataFile("HANF.FNT", Bytes(11520, 0xFF));
    LoadEnglishFont("ENGF.FNT");
    LoadHangulFont("HANF.FNT");
}

// The jamo tables come first in the built-in data, as at start-up.
void FillTables() {
    RewindBuiltinData();
    FillJamoTables();
}

int CountOccurrences(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

// ---- independent re-computations -------------------------------------------

using PixelSet = std::set<std::pair<int, int>>;

// The quarter-pixel rule in closed form: along the major axis, the minor
// coordinate of step i is floor((4 * minor * i + 3 * major) / (4 * major)),
// i.e. it moves on once the exact line is a quarter pixel past a row.
void AddLine(PixelSet& set, int x1, int y1, int x2, int y2) {
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int dx = x2 - x1, dy = std::abs(y2 - y1), sy = y2 >= y1 ? 1 : -1;
    if (dx == 0) {
        for (int i = 0; i <= dy; ++i) set.insert({x1, y1 + sy * i});
    } else if (dy < dx) {
        for (int i = 0; i <= dx; ++i) set.insert({x1 + i, y1 + sy * ((4 * dy * i + 3 * dx) / (4 * dx))});
    } else {
        for (int i = 0; i <= dy; ++i) set.insert({x1 + (4 * dx * i + 3 * dy) / (4 * dy), y1 + sy * i});
    }
}

PixelSet OutlinePixels(int cx, int top, int s1, int s2, int s3) {
    const int vx[12] = {23, 23, s1, s2, s3, 2, -2, -s3, -s2, -s1, -23, -23};
    const int vy[12] = {0, 10, 20, 40, 50, 60, 60, 50, 40, 20, 10, 0};
    PixelSet set;
    for (int v = 0; v < 11; ++v) AddLine(set, cx + vx[v], top + vy[v], cx + vx[v + 1], top + vy[v + 1]);
    return set;
}

// Board 1's 61 half-widths: the distance from column 285 to the first pixel
// of colour 14 (outline or background) at or right of it, 61 if none.
std::vector<int> MeasuredWidths(int s1, int s2, int s3, int spot_x, int spot_y) {
    const PixelSet outline = OutlinePixels(285, 223, s1, s2, s3);
    std::vector<int> widths;
    for (int y = 223; y <= 283; ++y) {
        int w = 0;
        while (w <= 60 && !outline.count({285 + w, y}) && !(285 + w == spot_x && y == spot_y)) ++w;
        widths.push_back(w);
    }
    return widths;
}

std::string FaceFileText(const std::vector<int>& widths) {
    std::string text;
    for (int w : widths) text += " " + std::to_string(w) + " \r\n";
    return text;
}

// The shaded row of half-width w over columns 290..350: a pixel takes the
// band of the largest angle whose rounded w * sin lands on it.
std::vector<int> ShadedRow(int w) {
    auto band = [](int a) { return a <= -60 ? 14 : a <= -45 ? 13 : a <= 44 ? 12 : a <= 59 ? 11 : 10; };
    auto round_even = [](double v) {
        const double f = std::floor(v);
        const double frac = v - f;
        if (frac > 0.5) return static_cast<int>(f) + 1;
        if (frac < 0.5) return static_cast<int>(f);
        return static_cast<int>(f) % 2 == 0 ? static_cast<int>(f) : static_cast<int>(f) + 1;
    };
    std::vector<int> row;
    for (int x = 290; x <= 350; ++x) {
        int colour = 0;
        for (int a = 90; a >= -90; --a)
            if (320 + round_even(w * std::sin(a * 3.1415926 / 180)) == x) {
                colour = band(a);
                break;
            }
        row.push_back(colour);
    }
    return row;
}

// ---- scripted pointer -----------------------------------------------------

struct Press {
    int16_t x;
    int16_t y;
    int16_t buttons = 1;
    int hold_ms = 50;
};

// Each press is held, then released for 50 ms; the first comes at start_ms,
// well after a board's entry has finished.
std::vector<ScriptedPointer> PressScript(const std::vector<Press>& presses, uint64_t start_ms) {
    std::vector<ScriptedPointer> script;
    uint64_t t = start_ms * 1000;
    for (const Press& p : presses) {
        script.push_back({t, p.x, p.y, p.buttons});
        t += static_cast<uint64_t>(p.hold_ms) * 1000;
        script.push_back({t, p.x, p.y, 0});
        t += 50'000;
    }
    return script;
}

// Looks at one pixel at the first poll point from a given moment on.
struct Probe {
    uint64_t at_us = 0;
    int x = 0;
    int y = 0;
    int seen = -1;
};
Probe probe;

void LookAtProbe() {
    if (probe.seen < 0 && ClockMicros() >= probe.at_us) probe.seen = PixelAt(probe.x, probe.y);
}

void StartScene(const std::vector<ScriptedPointer>& script) {
    host::HeadlessSettings settings;
    StartHeadless(true, settings, script);
    ResetPeriodicEvent();
    SetPollHook(nullptr);
    probe = Probe{};
}

// ---- the outline ----------------------------------------------------------

TEST_F(FaceOutline, DrawsTheElevenLinesOfTheQuarterPixelRule) {
    struct Case {
        int16_t cx, top, colour, s1, s2, s3;
    };
    const Case cases[] = {
        {285, 223, 14, 21, 19, 14}, {99, 377, 15, 21, 19, 14}, {285, 223, 14, 23, 16, 18}, {285, 223, 14, 20, 21, 10}};
    for (const Case& c : cases) {
        StartHeadless();
        SliderVal[1] = c.s1;
        SliderVal[2] = c.s2;
        SliderVal[3] = c.s3;
        DrawFaceOutline(c.cx, c.top, c.colour);
        const PixelSet expected = OutlinePixels(c.cx, c.top, c.s1, c.s2, c.s3);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(PixelAt(x, y), expected.count({x, y}) ? c.colour : 0)
                    << "(" << x << ", " << y << ") for " << c.s1 << " " << c.s2 << " " << c.s3;
        EXPECT_EQ(CurrentPoint().x, c.cx - 23);
        EXPECT_EQ(CurrentPoint().y, c.top);
    }
}

TEST_F(FaceOutline, StartOutlineVerticesAndOpenTop) {
    SliderVal[1] = 21;
    SliderVal[2] = 19;
    SliderVal[3] = 14;
    DrawFaceOutline(285, 223, 14);
    for (auto [x, y] : {std::pair{306, 243}, {304, 263}, {299, 273}, {264, 243}, {287, 283}, {283, 283}})
        EXPECT_EQ(PixelAt(x, y), 14) << x << "," << y;
    for (int x = 263; x <= 307; ++x) EXPECT_EQ(PixelAt(x, 223), 0) << "top stays open at " << x;
    DrawFaceOutline(99, 377, 15);
    for (auto [x, y] : {std::pair{120, 397}, {118, 417}, {113, 427}}) EXPECT_EQ(PixelAt(x, y), 15);
}

// ---- board 1 ----------------------------------------------------------------

constexpr Press kIncrease[4] = {{}, {365, 200}, {365, 240}, {365, 280}};
constexpr Press kDecrease[4] = {{}, {400, 200}, {400, 240}, {400, 280}};
constexpr Press kBoard1Done{380, 315};
// The background's one pixel of outline colour, nearer the centre than the
// outline on its row; the scan must stop there too.
constexpr int kSpotX = 290;
constexpr int kSpotY = 226;

std::vector<Press> Repeat(const Press& p, int times) { return std::vector<Press>(times, p); }

std::vector<Press> Concat(std::vector<std::vector<Press>> parts) {
    std::vector<Press> all;
    for (auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

void RunBoard1(std::vector<Press> presses) {
    presses.push_back(kBoard1Done);
    StartScene(PressScript(presses, 3000));
    WriteBoard1Files(kSpotX, kSpotY);
    Board1Scene();
}

TEST_F(Board1, FaceFileMatchesTheMeasuredOutlineForEverySliderCombination) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        int16_t s1, s2, s3;
    };
    const std::vector<Case> cases = {
        {"done at once", {}, 21, 19, 14},
        {"increase 1 thrice", Repeat(kIncrease[1], 3), 23, 19, 14},
        {"decrease 3 five times", Repeat(kDecrease[3], 5), 21, 19, 10},
        {"all at their highest and beyond",
         Concat({Repeat(kIncrease[1], 3), Repeat(kIncrease[2], 3), Repeat(kIncrease[3], 5)}), 23, 21, 18},
        {"all at their lowest and beyond",
         Concat({Repeat(kDecrease[1], 2), Repeat(kDecrease[2], 4), Repeat(kDecrease[3], 5)}), 20, 16, 10},
        {"mixed", {kIncrease[2], kDecrease[1], kIncrease[3], kIncrease[3], kDecrease[2], kIncrease[2]}, 20, 20, 16},
        {"rectangle edges", {{378, 295}, {379, 295}, {387, 192}, {365, 296}}, 20, 19, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunBoard1(c.presses);
        EXPECT_EQ(SliderVal[1], c.s1);
        EXPECT_EQ(SliderVal[2], c.s2);
        EXPECT_EQ(SliderVal[3], c.s3);
        // The entry draws the outline without wiping the face area first,
        // so the background (and its spot) is there only after a redraw.
        const bool redrawn = !c.presses.empty();
        const std::vector<int> widths = MeasuredWidths(c.s1, c.s2, c.s3, redrawn ? kSpotX : -1, kSpotY);
        const auto bytes = testing_support::ReadDataFile("FACE.DAT");
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), FaceFileText(widths));
        // The right half, from the centre to the outline, is skin-coloured.
        for (int r = 0; r <= 60; ++r)
            for (int x = 285; x < 285 + widths[r]; ++x) ASSERT_EQ(PixelAt(x, 223 + r), 9) << x << "," << 223 + r;
    }
}

TEST_F(Board1, IgnoresOtherButtonsAndRedrawsOnlyForPressesInAColumn) {
    struct Case {
        const char* name;
        Press press;
        int16_t s1;
        int face_redraws;
    };
    const Case cases[] = {
        {"right", {365, 200, 2}, 21, 0},
        {"middle", {365, 200, 4}, 21, 0},
        {"left and right", {365, 200, 3}, 21, 0},
        {"between the rows", {365, 220}, 21, 1},
        {"outside the columns", {340, 200}, 21, 0},
        {"left on increase 1", {365, 200}, 22, 1},
    };
    const std::string trace = testing_support::MakeTempDir() + "/trace";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::StartTrace(trace);
        RunBoard1({c.press});
        testing_support::StopTrace();
        EXPECT_EQ(SliderVal[1], c.s1);
        EXPECT_EQ(SliderVal[2], 19);
        EXPECT_EQ(SliderVal[3], 14);
        EXPECT_EQ(CountOccurrences(testing_support::ReadFile(trace), "open BOARD1a.SPR"), c.face_redraws);
    }
}

TEST_F(Board1, HeldLeftButtonActsOnceWhenDraggedOntoAButton) {
    const std::vector<ScriptedPointer> script = {
        {3'000'000, 300, 420, 1},  // held outside every rectangle
        {3'200'000, 365, 200, 1},  // dragged onto increase 1, still held
        {4'000'000, 365, 200, 0}, {4'100'000, 380, 315, 1}, {4'150'000, 380, 315, 0},
    };
    StartScene(script);
    WriteBoard1Files(kSpotX, kSpotY);
    // The pressed look stays while the button is held.
    probe = Probe{3'600'000, 350 + 5, 190 + 5};
    SetPollHook(LookAtProbe);
    Board1Scene();
    SetPollHook(nullptr);
    EXPECT_EQ(probe.seen, 3);
    EXPECT_EQ(PixelAt(355, 195), 1);
    EXPECT_EQ(SliderVal[1], 22);
}

// A directory in the way of FACE.DAT cannot be replaced, even by root: the
// run ends with a message and leaves nothing half-written behind.
TEST_F(Board1, UnwritableFaceFileEndsTheRun) {
    StartScene(PressScript({kBoard1Done}, 3000));
    WriteBoard1Files(kSpotX, kSpotY);
    const fs::path dir = testing_support::DataDir();
    fs::create_directory(dir / "FACE.DAT");
    EXPECT_FATAL("FACE.DAT", Board1Scene());
    EXPECT_TRUE(fs::is_directory(dir / "FACE.DAT"));
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// ---- boards 2 to 5 ----------------------------------------------------------

constexpr Press kOption[4] = {{}, {200, 250}, {280, 250}, {360, 250}};
constexpr Press kPartDone{430, 287};
constexpr Press kBetweenOptions{247, 250};
constexpr int kOptionX[4] = {0, 173, 250, 327};

TEST_F(PartBoards, PickRepickAndDoneOnlyAfterAPick) {
    struct Case {
        const char* name;
        int board;
        std::vector<Press> presses;
        int16_t previous_choice;
        int16_t result;
        int option_frames[3];  // what options 1, 2, 3 show at the end
    };
    const std::vector<Case> cases = {
        {"board 2: done before a pick is ignored", 2, {kPartDone, kOption[2], kPartDone}, 0, 2, {1, 5, 3}},
        {"board 3: re-pick moves the highlight",
         3,
         {kOption[2], kBetweenOptions, kOption[3], kPartDone},
         2,
         3,
         {1, 2, 6}},
        {"board 4: the same option twice", 4, {kOption[1], kOption[1], kPartDone}, 1, 1, {4, 2, 3}},
        {"board 5: a long press", 5, {{360, 250, 1, 900}, kPartDone}, 3, 3, {1, 2, 6}},
    };
    int16_t* const results[6] = {nullptr, nullptr, &Choice2, &Choice3, &Choice4, &Choice5};
    void (*const scenes[6])() = {nullptr, nullptr, Board2Scene, Board3Scene, Board4Scene, Board5Scene};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartScene(PressScript(c.presses, 1000));
        WritePartBoardFiles();
        SliderVal[1] = 21;
        SliderVal[2] = 19;
        SliderVal[3] = 14;
        Choice2 = Choice3 = Choice4 = Choice5 = 0;
        if (c.board > 2) *results[c.board - 1] = c.previous_choice;
        // The highlight of the first pick shows while its press is held.
        const Press& first_pick = c.presses[0].x == kPartDone.x ? c.presses[1] : c.presses[0];
        const int first_option = first_pick.x < 245 ? 1 : first_pick.x < 322 ? 2 : 3;
        const uint64_t first_pick_at = c.presses[0].x == kPartDone.x ? 1'100'000 : 1'000'000;
        probe = Probe{first_pick_at + 25'000, kOptionX[first_option], 205};
        SetPollHook(LookAtProbe);
        scenes[c.board]();
        SetPollHook(nullptr);
        EXPECT_EQ(probe.seen, first_option + 3);

        EXPECT_EQ(*results[c.board], c.result);
        for (int k = 1; k <= 3; ++k) EXPECT_EQ(PixelAt(kOptionX[k], 205), c.option_frames[k - 1]) << "option " << k;
        if (c.board == 2) {
            for (auto [x, y] : {std::pair{120, 397}, {118, 417}, {113, 427}}) EXPECT_EQ(PixelAt(x, y), 15);
        } else {
            // Frame previous_choice of the previous board's strip file, told
            // apart from the others by its height.
            const int x = 175 + 110 * (c.board - 3);
            const int height = OptionFrameHeight(c.board - 1);
            EXPECT_EQ(PixelAt(x, 362 + height - 1), c.previous_choice);
            EXPECT_EQ(PixelAt(x, 362 + height), 0);
        }
    }
}

// ---- the reveal -------------------------------------------------------------

TEST_F(Reveal, ShadedRowsFromTheFaceFile) {
    std::vector<int> widths = {0, 1, 23};
    for (int r = 4; r <= 60; ++r) widths.push_back((r * 7) % 24);
    StartScene({});
    WriteRevealFiles();
    std::string file = FaceFileText(widths);
    file += "oops\r\n";  // a 61st item that must never be read
    WriteDataFile("FACE.DAT", file);
    Choice5 = 2;
    RevealScene();

    auto row_colours = [](int y, int from, int to) {
        std::vector<int> v;
        for (int x = from; x <= to; ++x) v.push_back(PixelAt(x, y));
        return v;
    };
    EXPECT_EQ(row_colours(201, 319, 321), (std::vector<int>{0, 10, 0}));
    EXPECT_EQ(row_colours(202, 318, 322), (std::vector<int>{0, 12, 12, 10, 0}));
    std::vector<int> w23 = {0};
    for (int x = 297; x <= 343; ++x) w23.push_back(x <= 299 ? 14 : x <= 303 ? 13 : x <= 335 ? 12 : x <= 339 ? 11 : 10);
    w23.push_back(0);
    EXPECT_EQ(row_colours(203, 296, 344), w23);

    for (int r = 1; r <= 60; ++r) {
        const std::vector<int> expected = ShadedRow(widths[r - 1]);
        ASSERT_EQ(row_colours(200 + r, 320 - 30, 320 + 30), expected) << "row " << 200 + r;
    }
    for (int x = 280; x <= 360; ++x) {
        EXPECT_EQ(PixelAt(x, 200), 0);
        EXPECT_EQ(PixelAt(x, 261), 0);
    }
    // The marquee's boxes along both edges; the animation's last frames.
    EXPECT_EQ(PixelAt(0, 0), 4);
    EXPECT_EQ(PixelAt(632, 15), 4);
    EXPECT_EQ(PixelAt(0, 463), 4);
    EXPECT_EQ(PixelAt(0, 16), 0);
    EXPECT_EQ(PixelAt(40, 40), 1);
    EXPECT_EQ(PixelAt(95, 40), 5);
    EXPECT_EQ(PixelAt(150, 40), 9);
}

// ---- the finale -------------------------------------------------------------

TEST_F(Finale, LayersUseTheFramesOfThePicksInTheirOrder) {
    StartScene({});
    WritePartLayerFiles();
    FillBox(0, 0, 639, 479, 6);
    Choice2 = 1;
    Choice3 = 3;
    Choice4 = 2;
    Choice5 = 1;
    LayFaceParts();
    auto segment = [](int s, int y) { return PixelAt(286 + 8 * s + 3, y); };
    EXPECT_EQ(segment(0, 179), LayerCode(2, 1));  // board 2's upper layer, laid last
    EXPECT_EQ(segment(1, 179), LayerCode(1, 1));
    EXPECT_EQ(segment(2, 179), LayerCode(2, 1));
    EXPECT_EQ(segment(3, 179), LayerCode(3, 3));
    EXPECT_EQ(segment(4, 179), LayerCode(4, 2));
    EXPECT_EQ(segment(5, 205), LayerCode(5, 1));
    EXPECT_EQ(segment(5, 179), 6);  // shows through the masks
    EXPECT_EQ(segment(0, 205), 6);
}

TEST_F(Finale, SmoothingKeepsItsRuleAtEveryPixelAndTouchesNothingElse) {
    // Over noise: each pixel of the window becomes the nearest whole
    // number to (2 centre + north + west + south + east) / 6, an exact half
    // going to the even one, where north and west are the pixels already
    // smoothed and south and east the ones not yet; outside the window
    // nothing changes.
    StartScene({});
    std::mt19937 random(7);
    for (int y = 170; y <= 280; ++y)
        for (int x = 278; x <= 384; ++x) SetPixel(x, y, static_cast<int16_t>(random() % 16));
    const std::array<uint8_t, 640 * 480> in = platform::Screen().pixels;
    SmoothFace();
    const std::array<uint8_t, 640 * 480>& out = platform::Screen().pixels;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const int i = y * 640 + x;
            if (x < 282 || x > 380 || y < 174 || y > 274) {
                ASSERT_EQ(out[i], in[i]) << x << "," << y;
                continue;
            }
            const int sum = 2 * in[i] + out[i - 640] + out[i - 1] + in[i + 640] + in[i + 1];
            const int off = 6 * out[i] - sum;
            ASSERT_LE(std::abs(off), 3) << x << "," << y;
            if (std::abs(off) == 3) {
                ASSERT_EQ(out[i] % 2, 0) << "a half at " << x << "," << y;
            }
        }
}

TEST_F(Finale, SmoothingSpreadsOneBrightPixelDownAndRightAsWorkedByHand) {
    // One pixel of 12 on black, worked through by hand in the smoothing's
    // order. A smoothing that read only the picture before it (a copy)
    // would leave the pixel 4 and its east neighbour 2.
    StartScene({});
    SetPixel(300, 200, 12);
    SmoothFace();
    struct Worked {
        int16_t x, y, value;
    };
    const Worked worked[] = {
        {300, 199, 2},  // 12 to its south: 12 / 6
        {299, 200, 2},  // 12 to its east
        {300, 200, 5},  // 2 * 12 + the 2 above + the 2 before: 28 / 6
        {301, 200, 1},  // the 5 before it: 5 / 6
        {300, 201, 1},  // the 5 above it
        {302, 200, 0},  // the 1 before it: 1 / 6
        {299, 201, 0},  // the 2 above it: 2 / 6
    };
    for (const Worked& w : worked) EXPECT_EQ(PixelAt(w.x, w.y), w.value) << w.x << "," << w.y;
}

TEST_F(Finale, SmoothingRoundsHalvesToEven) {
    // The window's first pixel: its north and west neighbours lie outside.
    struct Case {
        int16_t centre, north;
        int expected;
    };
    const Case cases[] = {{0, 3, 0}, {0, 9, 2}, {0, 15, 2}, {3, 15, 4}, {2, 0, 1}};
    for (const Case& c : cases) {
        StartScene({});
        SetPixel(282, 174, c.centre);
        SetPixel(282, 173, c.north);
        SmoothFace();
        EXPECT_EQ(PixelAt(282, 174), c.expected) << "sum " << 2 * c.centre + c.north;
    }
    StartScene({});
    FillBox(270, 160, 400, 290, 7);
    SmoothFace();
    for (int y = 174; y <= 274; ++y)
        for (int x = 282; x <= 380; ++x) ASSERT_EQ(PixelAt(x, y), 7);
}

TEST_F(Finale, RingsLeaveTheWholePaletteWhite) {
    StartScene({});
    for (int i = 0; i < 16; ++i) {
        CurPal.red[i] = static_cast<int16_t>(i);
        CurPal.green[i] = static_cast<int16_t>(63 - i);
        CurPal.blue[i] = static_cast<int16_t>(4 * i % 64);
    }
    CloseInRings();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(platform::Screen().dac[i], (std::array<uint8_t, 3>{63, 63, 63}));
        EXPECT_EQ(CurPal.red[i], 63);
    }
    EXPECT_EQ(PixelAt(317 + 7, 220), 15);  // the innermost ring
    EXPECT_EQ(PixelAt(317 + 10, 220), 0);
}

// After each step of the typing, the colour of every byte cell of the line,
// and whether the newest piece's shadow shows beside it.
std::vector<std::vector<int>> steps_seen;
std::vector<int> shadows_seen;
uint64_t last_step_us;
int typing_y;
int typing_bytes;

std::vector<int> LineCells() {
    std::vector<int> cells;
    for (int p = 1; p <= typing_bytes + 1; ++p) cells.push_back(PixelAt(8 * p + 84, typing_y + 8));
    return cells;
}

void LookAtTyping() {
    if (ClockMicros() == last_step_us) return;
    last_step_us = ClockMicros();
    steps_seen.push_back(LineCells());
    const int j = 2 * static_cast<int>(steps_seen.size()) - 1;
    // The shadow sticks out one pixel right of the piece and one below it.
    const bool shadow = PixelAt(8 * j + 96, typing_y + 12) == 0 && PixelAt(8 * j + 84, typing_y + 16) == 0;
    shadows_seen.push_back(shadow ? 0 : 1);
}

TEST_F(Finale, TypingPlacesEachPieceAndCoolsIt) {
    StartScene({});
    FillTables();
    for (int i = 0; i < 32; ++i) ReadDataText();  // the start-up check's share
    WriteFullFonts();
    const std::string lines[2] = {ReadDataText(), ReadDataText()};
    ASSERT_EQ(lines[0].size(), 24u);
    ASSERT_EQ(lines[1].size(), 61u);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE("line " + std::to_string(k));
        const std::string& line = lines[k - 1];
        FillBox(0, 0, 639, 479, 7);
        steps_seen.clear();
        shadows_seen.clear();
        typing_y = 30 * k + 60;
        typing_bytes = static_cast<int>(line.size());
        last_step_us = ClockMicros();
        SetPollHook(LookAtTyping);
        TypeAfterwordLine(static_cast<int16_t>(k), line);
        SetPollHook(nullptr);
        steps_seen.push_back(LineCells());
        const int n = typing_bytes;
        ASSERT_EQ(static_cast<int>(steps_seen.size()), (n + 6 + 1) / 2);
        for (size_t step = 0; step < steps_seen.size(); ++step) {
            const int j = 2 * static_cast<int>(step) + 1;
            std::vector<int> expected;
            for (int b = 1; b <= n + 1; ++b) {
                const int p = b % 2 == 1 ? b : b - 1;  // the piece the byte belongs to
                int colour = 7;
                if (b > n || p > j)
                    colour = 7;
                else if (p == j)
                    colour = j < n ? 4 : 7;
                else if (p == j - 2)
                    colour = 3;
                else if (p == j - 4)
                    colour = 2;
                else
                    colour = 1;
                expected.push_back(colour);
            }
            ASSERT_EQ(steps_seen[step], expected) << "after step j = " << j;
            if (step < shadows_seen.size() && j < n) {
                EXPECT_EQ(shadows_seen[step], 0) << "shadow at j = " << j;
            }
        }
    }
}

}  // namespace

// ---- a whole run --------------------------------------------------------------

namespace {

struct Picture {
    int w = 0;
    int h = 0;
    std::vector<int> pixels;
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

// The block that starts at data word `word` of a block file.
Picture DecodeBlock(const Bytes& file, size_t word) {
    const size_t base = 7 + 2 * word;
    auto byte = [&](size_t k) -> int { return base + k < file.size() ? file[base + k] : 0; };
    Picture p;
    p.w = byte(0) | (byte(1) << 8);
    p.h = byte(2) | (byte(3) << 8);
    const int b = (p.w + 7) / 8;
    for (int y = 0; y < p.h; ++y)
        for (int x = 0; x < p.w; ++x) {
            int c = 0;
            for (int plane = 0; plane < 4; ++plane)
                if (byte(4 + static_cast<size_t>(y) * 4 * b + plane * b + x / 8) & (0x80 >> (x % 8))) c |= 1 << plane;
            p.pixels.push_back(c);
        }
    return p;
}

Bytes ReadBytesOf(const std::string& path) {
    const std::string s = testing_support::ReadFile(path);
    return Bytes(s.begin(), s.end());
}

}  // namespace

// A whole run writes FACE.DAT from the outline the user shaped: the
// half-widths measured from the outline 23, 18, 13, over a face-area
// background that holds no outline colour. (The goldens keep each session's
// pictures and files; this run checks its file against the measuring rule.)
TEST_F(FaceSession, TheFaceFileIsTheMeasuredOutline) {
    const fs::path data = testing_support::CopyOfData();
    const std::string script_path = std::string(MK3_SOURCE_DIR) + "/tests/sessions/face_making.txt";
    const testing_support::RunResult run =
        testing_support::RunMk3({"--headless", "--data", data.string(), "--mouse", script_path});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture background = DecodeBlock(ReadBytesOf((data / "BOARD1a.SPR").string()), 0);
    for (int y = 223; y <= 283; ++y)
        for (int x = 285; x <= 345; ++x) ASSERT_NE(background.at(x - 225, y - 183), 14);
    EXPECT_EQ(testing_support::ReadFile((data / "FACE.DAT").string()),
              FaceFileText(MeasuredWidths(23, 18, 13, -1, -1)));
}

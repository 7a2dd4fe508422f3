// The host's parts that need no display: the click queue, the idle rests,
// the frame composer and its colours, the option table, the run's files,
// the exit statuses, screenshot names and the machine's memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/click_queue.h"
#include "host/exit_status.h"
#include "host/frame.h"
#include "host/host_queries.h"
#include "host/idle_rest.h"
#include "host/options.h"
#include "host/run_files.h"
#include "host/snapshot.h"
#include "platform/graphics.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using platform::PointerState;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using Options = testing_support::InProcessRun;
using HostQueries = testing_support::InProcessRun;

// ---- the click queue ---------------------------------------------------------

struct Push {
    uint64_t at_us;
    int16_t x, y, buttons;
    bool button_change;
};
struct Read {
    uint64_t at_us;
    int16_t x, y, buttons;
};

TEST(ClickQueue, HandsOutEveryPressAndReleaseWhereItHappened) {
    const struct Case {
        const char* what;
        std::vector<Push> pushes;
        std::vector<Read> reads;
    } cases[] = {
        {"a click between two reads: down at one, up at the next, both where the click was",
         {{1000, 10, 20, 0, false}, {2000, 10, 20, 1, true}, {2100, 10, 20, 0, true}, {2200, 90, 90, 0, false}},
         {{3000, 10, 20, 1}, {3001, 10, 20, 0}, {30000, 90, 90, 0}}},
        {"moves collapse into the last one",
         {{1000, 1, 1, 0, false}, {1100, 2, 2, 0, false}, {1200, 3, 3, 0, false}},
         {{2000, 3, 3, 0}}},
        {"after a button change the position holds 20 ms for the reads that test rectangles",
         {{1000, 5, 5, 1, true}, {1500, 50, 50, 1, false}},
         {{2000, 5, 5, 1}, {21999, 5, 5, 1}, {22000, 50, 50, 1}}},
        {"a click made while the program was busy for over 250 ms: only its outcome",
         {{1000, 7, 7, 1, true}, {1100, 7, 7, 0, true}},
         {{400000, 7, 7, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ClickQueue queue;
        for (const Push& p : c.pushes) queue.Push(PointerState{p.x, p.y, p.buttons}, p.button_change, p.at_us);
        for (const Read& r : c.reads) {
            const PointerState got = queue.Read(r.at_us);
            EXPECT_EQ((std::array<int, 3>{got.x, got.y, got.buttons}), (std::array<int, 3>{r.x, r.y, r.buttons}))
                << "read at " << r.at_us;
        }
    }
}

TEST(ClickQueue, AQueueNobodyReadsStaysBounded) {
    host::ClickQueue queue;
    for (int i = 0; i < 5000; ++i) queue.Push(PointerState{1, 1, static_cast<int16_t>(i & 1)}, true, i);
    EXPECT_EQ(queue.size(), host::ClickQueue::kMaxChanges);
    EXPECT_TRUE(queue.HasNews(5000));
}

TEST(IdleRest, OnlyAReadThatFindsNothingNewRestsAndBrisklyAfterAChange) {
    host::IdleRest rest({.brisk_for_us = 200000, .brisk_rest_us = 1000, .idle_rest_us = 10000});
    // The first read has not seen the picture; the next, with nothing new,
    // rests briskly (the run's start counts as a change).
    EXPECT_EQ(rest.PointerRest(false, 7, 0), 0u);
    EXPECT_EQ(rest.PointerRest(false, 7, 1000), 1000u);
    EXPECT_EQ(rest.PointerRest(true, 7, 2000), 0u);   // a change is queued
    EXPECT_EQ(rest.PointerRest(false, 8, 3000), 0u);  // something was drawn
    EXPECT_EQ(rest.PointerRest(false, 8, 300000), 10000u);
    // A read that finds the pointer moved makes the rests brisk again for
    // 200 ms; one that finds it where it was does not.
    rest.PointerRead(PointerState{10, 10, 0}, 300000);
    EXPECT_EQ(rest.PointerRest(false, 8, 499999), 1000u);
    EXPECT_EQ(rest.PointerRest(false, 8, 500000), 10000u);
    rest.PointerRead(PointerState{10, 10, 0}, 600000);
    EXPECT_EQ(rest.PointerRest(false, 8, 600001), 10000u);

    // The clock's reads keep their own count of what they have seen.
    EXPECT_EQ(rest.ClockRest(8), 0u);
    EXPECT_EQ(rest.ClockRest(8), 10000u);
    EXPECT_EQ(rest.PointerRest(false, 9, 700000), 0u);
    EXPECT_EQ(rest.ClockRest(9), 0u);
    EXPECT_EQ(rest.PointerRest(false, 9, 700001), 10000u);
}

// ---- the frame ---------------------------------------------------------------

TEST(Frame, LevelsTakeTheSnapshotRule) {
    const std::pair<int, int> levels[] = {{0, 0}, {1, 4}, {21, 85}, {42, 170}, {62, 251}, {63, 255}, {64 + 63, 255}};
    for (auto [six, eight] : levels) EXPECT_EQ(host::Level8(static_cast<uint8_t>(six)), eight) << six;
    EXPECT_EQ(host::FrameColours(host::kTextModePalette)[9], 0xFF5555FFu);
}

TEST(Frame, TextModeDrawsCellsInTheTextColoursAndTheArrowOnTop) {
    host::FrameSource source;
    source.mode = TextMode;
    // Row 0: a full block in bright white on blue; the rest blank.
    source.cells[0] = platform::TextCell{219, 15, 1};
    source.pointer_visible = true;
    host::Frame frame;
    host::ComposeFrame(source, 600, 470, frame);
    EXPECT_EQ(frame.palette, host::kTextModePalette);
    // The text area starts 40 rows down: above it, black.
    EXPECT_EQ(frame.pixels[39 * 640 + 3], 0);
    EXPECT_EQ(frame.pixels[(40 + 8) * 640 + 3], 15);  // inside the block
    EXPECT_EQ(frame.pixels[(40 + 8) * 640 + 12], 0);  // a blank cell's background
    // The arrow: its tip is outline (0), inside it colour 15, clipped at the edge.
    EXPECT_EQ(frame.pixels[470 * 640 + 600], 0);
    EXPECT_EQ(frame.pixels[473 * 640 + 601], 15);
    EXPECT_EQ(frame.pixels[479 * 640 + 639], 0);

    source.mode = GraphicsMode;
    source.pixels.fill(9);
    source.dac[9] = {1, 2, 3};
    source.pointer_visible = false;
    host::ComposeFrame(source, 600, 470, frame);
    EXPECT_EQ(frame.pixels[470 * 640 + 600], 9);
    EXPECT_EQ(frame.palette[9], (std::array<uint8_t, 3>{1, 2, 3}));
}

TEST(Frame, LaysOutAtTheLargestWholeScaleCentredAndMapsTheMouseBack) {
    const struct {
        int w, h, scale, left, top;
    } layouts[] = {
        {640, 480, 1, 0, 0},       {1280, 960, 2, 0, 0},     {1400, 1100, 2, 60, 70},
        {1279, 1024, 1, 319, 272}, {1920, 1080, 2, 320, 60}, {600, 400, 1, 0, 0},
    };
    for (const auto& c : layouts) {
        const host::FrameLayout l = host::LayoutFor(c.w, c.h);
        EXPECT_EQ((std::array<int, 3>{l.scale, l.left, l.top}), (std::array<int, 3>{c.scale, c.left, c.top}))
            << c.w << " x " << c.h;
    }
    const host::FrameLayout l = host::LayoutFor(1400, 1100);
    const struct {
        int x, y, fx, fy;
    } points[] = {{60, 70, 0, 0}, {61, 71, 0, 0},         {62, 72, 1, 1},      {1339, 1029, 639, 479},
                  {0, 0, 0, 0},   {1399, 1099, 639, 479}, {700, 550, 320, 240}};
    for (const auto& p : points) {
        int16_t fx = -1, fy = -1;
        host::ToFramePixel(l, p.x, p.y, fx, fy);
        EXPECT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{p.fx, p.fy})) << p.x << ", " << p.y;
    }
}

TEST(Frame, OnlyTheChangedBoxIsDrawnScaled) {
    host::Frame before, after;
    int x0, y0, x1, y1;
    EXPECT_FALSE(host::ChangedBox(before, after, x0, y0, x1, y1));
    after.pixels[10 * 640 + 600] = 3;
    after.pixels[20 * 640 + 5] = 4;
    ASSERT_TRUE(host::ChangedBox(before, after, x0, y0, x1, y1));
    EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}), (std::array<int, 4>{5, 10, 601, 21}));

    // Into a 1400 x 1100 drawable at scale 2: the pixel (5, 20) is the 2 x 2
    // square at (70, 110); nothing outside the box is touched.
    const host::FrameLayout layout = host::LayoutFor(1400, 1100);
    std::vector<uint32_t> drawable(1400 * 1100, 0xDEADBEEF);
    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u + i;
    host::DrawScaled(after, colours, layout, drawable.data(), 1400 * 4, x0, y0, x1, y1);
    for (auto [x, y] : {std::pair{70, 110}, {71, 111}}) EXPECT_EQ(drawable[y * 1400 + x], 0xFF000004u);
    EXPECT_EQ(drawable[110 * 1400 + 72], 0xFF000000u);   // (6, 20): colour 0, inside the box
    EXPECT_EQ(drawable[88 * 1400 + 70], 0xDEADBEEFu);    // (5, 9): above the box
    EXPECT_EQ(drawable[91 * 1400 + 1261], 0xFF000003u);  // (600, 10)
    EXPECT_EQ(drawable[70 * 1400 + 60], 0xDEADBEEFu);    // (0, 0): outside the box
}

// ---- the option table ----------------------------------------------------------

// Every option --help names is one the parser takes, and the other way round.
TEST_F(Options, HelpAndParsingComeFromOneTable) {
    std::istringstream help(host::HelpText());
    int options = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        // "  [-X, ]NAME ARGUMENT", padded to a column, then the help text;
        // the short name is the long one's.
        std::istringstream words(line.substr(2, 26));
        std::string name, argument;
        words >> name;
        if (name.size() == 3 && name.back() == ',') {
            host::RunOptions o;
            EXPECT_EQ(host::ParseOptions({name.substr(0, 2)}, o), "") << line;
            words >> name;
        }
        words >> argument;
        std::vector<std::string> args = {name};
        if (!argument.empty()) args.push_back(name == "--speed" ? "instant" : name == "--clock" ? "10:00:00" : "1");
        host::RunOptions o;
        EXPECT_EQ(host::ParseOptions(args, o), "") << line;
        ++options;
    }
    EXPECT_GE(options, 14);
    host::RunOptions o;
    EXPECT_NE(host::ParseOptions({"--not-in-the-table"}, o), "");
}

// -h is --help, and the --snap-at moments are taken in time order. (What
// the parser refuses is in the front end's table of refusals,
// tests/frontend_test.cpp.)
TEST_F(Options, ShortHelpAndMomentsInOrder) {
    host::RunOptions o;
    ASSERT_EQ(host::ParseOptions({"-h"}, o), "");
    EXPECT_EQ(o.request, host::Request::kHelp);
    ASSERT_EQ(host::ParseOptions({"--snap-at=300,100"}, o = {}), "");
    EXPECT_EQ(o.snap_at_us, (std::vector<uint64_t>{100000, 300000}));
}

// Every line of --help fits 80 columns but the one of a long folder, and a
// long help text goes on under its own column.
TEST_F(Options, HelpLinesFitEightyColumns) {
    std::istringstream help(host::HelpText());
    for (std::string line; std::getline(help, line);) {
        if (line.find(" here /") != std::string::npos) continue;
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(host::FitHelpLines("  --x A   one two three four\n", 20), "  --x A   one two\n          three four\n");
    EXPECT_EQ(host::FitHelpLines("  prose that runs on\n\n", 12), "  prose that\n  runs on\n\n");
    EXPECT_EQ(host::FitHelpLines("  here /a/very/long/path\n", 10), "  here\n  /a/very/long/path\n");
}

// Validation weighs the values alone; the files and folders named, and the
// pointer script, are the one step's before the play.
TEST_F(Options, ValidationLooksAtNoFileAndTheRunsFilesAreSettledBeforeThePlay) {
    const std::string dir = testing_support::MakeTempDir();
    host::RunOptions o;
    // The trace may go into the snapshot folder the run makes.
    ASSERT_EQ(host::ParseOptions({"--headless", "--demo", "--data", dir + "/nowhere", "--snap", dir + "/snap",
                                  "--trace", dir + "/snap/t"},
                                 o),
              "");
    ASSERT_EQ(host::ValidateOptions(o), "");
    EXPECT_EQ(o.speed, host::Speed::kInstant);
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(fs::exists(dir + "/snap"));

    o.data_dir = dir;
    const host::Refusal refusal = host::PrepareRunFiles(o);
    EXPECT_FALSE(refusal.Refused()) << refusal.lines.front();
    EXPECT_EQ(o.read_dir, dir);
    EXPECT_EQ(o.write_dir, dir);
    EXPECT_FALSE(o.script.empty());
    EXPECT_TRUE(fs::is_directory(dir + "/snap"));
    EXPECT_FALSE(fs::exists(dir + "/snap/t")) << "the run writes it, not the check";
    fs::remove_all(dir);
}

// ---- the exit statuses ---------------------------------------------------------

// The README's list says, word for word, what the program's list says.
TEST(ExitStatus, TheReadmeListsEveryStatusInTheProgramsWords) {
    std::istringstream readme(testing_support::ReadFile(MK3_SOURCE_DIR "/README.md"));
    std::vector<std::string> listed;
    bool in_list = false;
    for (std::string line; std::getline(readme, line);) {
        if (line.rfind("Exit status, as `mk3 --help` lists it", 0) == 0) {
            in_list = true;
        } else if (in_list && line.rfind("- ", 0) == 0) {
            listed.push_back(line);
        } else if (!listed.empty()) {
            break;
        }
    }
    std::vector<std::string> want;
    for (const host::ExitStatusMeaning& s : host::kExitStatuses)
        want.push_back("- " + std::to_string(s.status) + ": " + s.meaning);
    EXPECT_EQ(listed, want);
    EXPECT_NE(host::HelpText().find(host::ExitStatusHelp()), std::string::npos);
}

// ---- the machine ---------------------------------------------------------------

TEST_F(HostQueries, ScreenshotNamesAndFreeMemory) {
    const std::string dir = testing_support::MakeTempDir();
    const std::time_t when = 1'700'000'000;
    const std::string first = host::NextScreenshotPath(dir, when);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(dir));
    EXPECT_EQ(fs::path(first).filename().string().size(), std::string("mk3-YYYYMMDD-HHMMSS.png").size());
    std::ofstream(first) << "x";
    const std::string second = host::NextScreenshotPath(dir, when);
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");

    std::ofstream(dir + "/meminfo") << "MemTotal:  8000000 kB\nMemFree:   100 kB\nMemAvailable:    2048 kB\n";
    EXPECT_EQ(host::AvailableMemoryBytes(dir + "/meminfo"), 2048 * 1024);
    std::ofstream(dir + "/huge") << "MemAvailable: 99999999999 kB\n";
    EXPECT_EQ(host::AvailableMemoryBytes(dir + "/huge"), INT32_MAX);
    EXPECT_EQ(host::SignalExitStatus(SIGHUP), 129);
    fs::remove_all(dir);
}

}  // namespace

// The host's parts that need no display: the click queue, the idle rests,
// the frame composer and its colours, the window's title and help, the
// option table, the run's files, the exit statuses, screenshot names and
// the machine's memory.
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
#include "host/window_signs.h"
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

TEST(Frame, LaysOutTheLargest4To3PictureCentredOrWholeNumbersOnly) {
    using host::ScaleMode;
    const struct {
        int w, h;
        ScaleMode mode;
        int left, top, pw, ph;
    } layouts[] = {
        {640, 480, ScaleMode::kFit, 0, 0, 640, 480},
        {1280, 960, ScaleMode::kFit, 0, 0, 1280, 960},
        {1366, 768, ScaleMode::kFit, 171, 0, 1024, 768},
        {1920, 1080, ScaleMode::kFit, 240, 0, 1440, 1080},
        {1000, 700, ScaleMode::kFit, 33, 0, 933, 700},
        {3840, 2160, ScaleMode::kFit, 480, 0, 2880, 2160},
        {1170, 2400, ScaleMode::kFit, 0, 761, 1170, 878},  // a phone upright
        {390, 300, ScaleMode::kFit, 0, 3, 390, 293},
        {1366, 768, ScaleMode::kInteger, 363, 144, 640, 480},
        {1920, 1080, ScaleMode::kInteger, 320, 60, 1280, 960},
        {600, 400, ScaleMode::kInteger, 33, 0, 533, 400},  // below 1 x: the fit
    };
    for (const auto& c : layouts) {
        const host::FrameLayout l = host::LayoutFor(c.w, c.h, c.mode);
        EXPECT_EQ((std::array<int, 4>{l.left, l.top, l.picture_width, l.picture_height}),
                  (std::array<int, 4>{c.left, c.top, c.pw, c.ph}))
            << c.w << " x " << c.h;
    }

    const struct {
        int uw, uh;
        ScaleMode mode;
        int w, h;
    } windows[] = {
        {1366, 768, ScaleMode::kFit, 921, 691},     {1920, 1080, ScaleMode::kFit, 1280, 960},
        {3840, 2160, ScaleMode::kFit, 2560, 1920},  {800, 600, ScaleMode::kFit, 720, 540},
        {1366, 768, ScaleMode::kInteger, 640, 480}, {600, 400, ScaleMode::kInteger, 480, 360},
    };
    for (const auto& c : windows) {
        int w = 0, h = 0;
        host::FirstWindowSize(c.uw, c.uh, c.mode, w, h);
        EXPECT_EQ((std::array<int, 2>{w, h}), (std::array<int, 2>{c.w, c.h})) << c.uw << " x " << c.uh;
    }
}

// The mouse maps back through the same rule: the drawable pixel holding a
// frame pixel's centre is that frame pixel, and the border clamps.
TEST(Frame, TheMouseMapsBackThroughThePicture) {
    for (auto [w, h] : {std::pair{1366, 768}, {1000, 700}, {1400, 1100}, {1170, 2400}}) {
        const host::FrameLayout l = host::LayoutFor(w, h);
        for (int i = 0; i < 480; ++i) {
            int16_t fx = -1, fy = -1;
            host::ToFramePixel(l, l.left + (2 * i + 1) * l.picture_width / 1280,
                               l.top + (2 * i + 1) * l.picture_height / 960, fx, fy);
            ASSERT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{i, i})) << w << " x " << h;
        }
        int16_t fx = -1, fy = -1;
        host::ToFramePixel(l, 0, 0, fx, fy);
        EXPECT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{0, 0}));
        host::ToFramePixel(l, w - 1, h - 1, fx, fy);
        EXPECT_EQ((std::array<int, 2>{fx, fy}), (std::array<int, 2>{639, 479}));
    }
}

// Sharp scaling, along one axis at every picture size up to a 4K screen's:
// at whole numbers nothing blends; between them a drawable pixel shows only
// frame pixels it lies over, each frame edge blends in at most one drawable
// pixel, and the pixel holding each frame pixel's centre is unblended.
TEST(Frame, SharpScalingBlendsOnlyAtTheEdgesAndNeverAtACentre) {
    for (int m = 641; m <= 3840; ++m) {
        host::FrameLayout layout;
        layout.width = layout.picture_width = m;
        const host::FrameScaler scaler(layout);
        const host::FrameScaler::Axis& axis = scaler.columns();
        int blended_at_edge[640] = {};
        for (int p = 0; p < m; ++p) {
            const int lo = p * 640 / m, hi = ((p + 1) * 640 - 1) / m;
            ASSERT_TRUE(axis.first[p] >= lo && axis.second[p] <= hi && axis.second[p] - axis.first[p] <= 1)
                << m << ": pixel " << p;
            if (axis.weight[p] != 0) {
                ASSERT_LE(++blended_at_edge[axis.first[p]], 1) << m << ": pixel " << p;
            }
        }
        if (m % 640 == 0) {
            for (int p = 0; p < m; ++p) ASSERT_EQ(axis.weight[p], 0) << m << ": pixel " << p;
        }
        for (int i = 0; i < 640; ++i) {
            // The centre at (i + 1/2) m / 640; on a pixel edge both pixels.
            const int twice = (2 * i + 1) * m;
            for (int p : {twice / 1280, (twice - 1) / 1280}) {
                ASSERT_TRUE(axis.first[p] == i && axis.weight[p] == 0) << m << ": frame pixel " << i;
            }
        }
    }
}

TEST(Frame, AChangedBoxDrawsWhatAWholeFrameWould) {
    host::Frame before, after;
    int x0, y0, x1, y1;
    EXPECT_FALSE(host::ChangedBox(before, after, x0, y0, x1, y1));
    for (int i = 0; i < 640 * 480; ++i)
        before.pixels[i] = after.pixels[i] = static_cast<uint8_t>((i * 7 + i / 640) % 16);
    after.pixels[10 * 640 + 600] = 3;
    after.pixels[20 * 640 + 5] = 4;
    ASSERT_TRUE(host::ChangedBox(before, after, x0, y0, x1, y1));
    EXPECT_EQ((std::array<int, 4>{x0, y0, x1, y1}), (std::array<int, 4>{5, 10, 601, 21}));
    // A new colour for an index changes the pixels of that index only.
    host::Frame plain, recoloured;
    for (int y = 30; y < 40; ++y) {
        for (int x = 100; x < 120; ++x) plain.pixels[y * 640 + x] = 9;
    }
    recoloured = plain;
    recoloured.palette[9] = {1, 2, 3};
    int r[4];
    ASSERT_TRUE(host::ChangedBox(plain, recoloured, r[0], r[1], r[2], r[3]));
    EXPECT_EQ((std::array<int, 4>{r[0], r[1], r[2], r[3]}), (std::array<int, 4>{100, 30, 120, 40}));
    recoloured.palette[9] = plain.palette[9];
    recoloured.palette[5] = {1, 2, 3};
    EXPECT_FALSE(host::ChangedBox(plain, recoloured, r[0], r[1], r[2], r[3]));

    std::array<uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = 0xFF000000u | uint32_t(i * 17) << 16 | uint32_t(255 - i * 17) << 8 | i;
    for (auto [w, h] : {std::pair{1366, 768}, {1400, 1100}, {1280, 960}}) {
        const host::FrameScaler scaler(host::LayoutFor(w, h));
        const host::FrameLayout& l = scaler.layout();
        std::vector<uint32_t> whole(w * h, 0xDEADBEEF), updated(w * h, 0xDEADBEEF);
        scaler.Draw(after, colours, whole.data(), w * 4, 0, 0, 640, 480);
        scaler.Draw(before, colours, updated.data(), w * 4, 0, 0, 640, 480);
        const host::FrameScaler::Box box = scaler.Draw(after, colours, updated.data(), w * 4, x0, y0, x1, y1);
        EXPECT_EQ(box, scaler.Touched(x0, y0, x1, y1));
        EXPECT_TRUE(whole == updated) << w << " x " << h;
        // The border is not drawn; the picture's corners are.
        if (l.left > 0 || l.top > 0) {
            EXPECT_EQ(whole[0], 0xDEADBEEFu);
        }
        EXPECT_EQ(whole[l.top * w + l.left], colours[after.pixels[0]]);
        // Only the box changed.
        std::vector<uint32_t> untouched(w * h, 0xDEADBEEF);
        scaler.Draw(after, colours, untouched.data(), w * 4, x0, y0, x1, y1);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const bool inside = x >= box.x0 && x < box.x1 && y >= box.y0 && y < box.y1;
                if (!inside) {
                    ASSERT_EQ(untouched[y * w + x], 0xDEADBEEFu) << x << ", " << y;
                }
            }
        }
        // The pixel holding the centre of (5, 20) is colour 4.
        EXPECT_EQ(whole[(l.top + 41 * l.picture_height / 960) * w + l.left + 11 * l.picture_width / 1280], colours[4]);
    }
}

// ---- the window's signs ----------------------------------------------------------

TEST(WindowSigns, TheTitleSaysWhatRunsAndWhatWasJustSaved) {
    const struct Case {
        std::optional<uint64_t> recording_us;
        std::string notice, title;
    } cases[] = {
        {std::nullopt, "", "T"},
        {std::nullopt, "saved a.png", "saved a.png - T"},
        {0, "", "\u25CF REC 0:00 - T"},
        {12'999'999, "", "\u25CF REC 0:12 - T"},
        {61'000'000, "saved a.png", "\u25CF REC 1:01 \u00B7 saved a.png - T"},
        {3'600'000'000, "", "\u25CF REC 60:00 - T"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::WindowTitle("T", c.recording_us, c.notice), c.title);
}

// The help darkens a box in the middle and writes over it; nothing outside
// the box changes, and a window smaller than the help is written within.
TEST(WindowSigns, TheHelpLiesInTheMiddleOfTheWindowAndNowhereElse) {
    for (const auto& [width, height] : {std::pair{1280, 960}, std::pair{700, 480}, std::pair{100, 60}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // A row longer than the picture, whose tail must stay as it was.
        const int pitch = width + 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * height, 0xFFC08040u);
        host::DrawHelpOverlay(pixels.data(), pitch * 4, width, height, 0x00FFFFFFu);
        int ink = 0, dark = 0, x0 = width, x1 = -1, y0 = height, y1 = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * pitch + x];
                if (x >= width) {
                    ASSERT_EQ(p, 0xFFC08040u) << x << "," << y;
                    continue;
                }
                if (p == 0xFFC08040u) continue;
                ASSERT_TRUE(p == 0x00FFFFFFu || p == 0x3F302010u) << std::hex << p;
                (p == 0x00FFFFFFu ? ink : dark)++;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_GT(dark, ink);
        // Centred, to a pixel.
        EXPECT_LE(std::abs(x0 - (width - 1 - x1)), 1);
        EXPECT_LE(std::abs(y0 - (height - 1 - y1)), 1);
    }
    // The lines fit 80 columns of the console font, and 640 x 480 takes
    // them at scale 1.
    for (const std::string& line : host::HelpOverlayLines()) EXPECT_LE(line.size(), 76u) << line;
    EXPECT_LE(host::HelpOverlayLines().size() + 2, 30u);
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
        if (!argument.empty())
            args.push_back(name == "--speed"   ? "instant"
                           : name == "--scale" ? "integer"
                           : name == "--clock" ? "10:00:00"
                                               : "1");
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

// The start-up checks, the opening scenes and the closing screen, driven
// through the real program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/capture/snapshot.h"
#include "platform/builtin_data.h"
#include "platform/screen_state.h"
#include "scenes/startup_check.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::CopyOfData;
using testing_support::ReadFile;
using testing_support::RunMk3;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using StartupCheck = testing_support::InProcessRun;
using Opening = testing_support::InProcessRun;
using Ending = testing_support::InProcessRun;
using Indicators = testing_support::InProcessRun;

// Snapshots of the text screen drop trailing blanks.
const std::string kQuotedBar = std::string(17, ' ') + "\"MORAVINKA 3 - Let's make our faces with me!\"";

// The text is cut at line ends and then padded or trimmed to 25 entries, so a caller may index any
// row of the screen even if the text stops early: seven lines give 18 empty rows after them.
std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    rows.resize(25);
    return rows;
}

// What a finished run leaves behind. The trace member is a path inside snap_dir, not the trace's
// text, so it has to be read before the test removes that folder.
struct ProgramRun {
    int status;
    std::vector<std::string> rows;  // text.txt, rows 1..25 at [0..24]
    std::string snap_dir;
    std::string trace;
};

// Runs the real program headless with a new snapshot folder for each call and reads the text
// screen once it has ended. The caller's options are appended last, after those of the resting
// pointer. Removing the returned snap_dir is left to the caller.
ProgramRun RunProgram(const std::string& data, std::vector<std::string> extra = {}) {
    const std::string snap = testing_support::MakeTempDir();
    std::vector<std::string> args = {"--headless", "--data", data, "--snap", snap, "--trace", snap + "/trace"};
    const std::vector<std::string> resting = testing_support::RestingPointer();
    args.insert(args.end(), resting.begin(), resting.end());
    args.insert(args.end(), extra.begin(), extra.end());
    testing_support::RunResult r = RunMk3(args);
    return ProgramRun{r.status, Rows(ReadFile(snap + "/text.txt")), snap, snap + "/trace"};
}

// Later messages are written over earlier ones without clearing the row, and the expected texts
// keep those remains. With low memory and no mouse, the six characters of "Error." replace only
// the start of the memory message, which gives "Error.emory is very low."
TEST_F(StartupCheck, FailedChecksLeaveTheirMessagesOverWhatWasThere) {
    struct Case {
        const char* missing;  // a data file to remove, or ""
        std::vector<std::string> options;
        std::vector<std::pair<int, std::string>> rows;  // row number, exact text
    } cases[] = {
        {"BOARD2a.SPR", {}, {{1, kQuotedBar}, {3, "  Error.          R"}, {4, "  BOARD2a.SPR not found."}, {5, ""}}},
        {"ENG2.FNT", {}, {{3, "  Error."}, {4, "  ENG2.FNT not found."}}},
        {"", {"--adapter", ""}, {{3, "  All files existed."}, {4, "  Error."}, {5, "  Only VGA or CGA."}, {6, ""}}},
        {"", {"--adapter", "EGA"}, {{4, "  Error."}, {5, "  Only VGA or CGA."}}},
        {"",
         {"--no-mouse"},
         {{4, "  Graphic card is OK."},
          {5, "  Free memory is OK."},
          {6, "  Error."},
          {7, "  Mouse driver not installed."}}},
        {"",
         {"--no-mouse", "--free-memory", "2999"},
         {{5, "  Error."}, {6, "  Error.emory is very low."}, {7, "  Mouse driver not installed."}}},
        {"", {"--no-mouse", "--adapter", "CGA"}, {{4, "  Graphic card is OK."}}},
        {"HAN1.FNT",
         {},
         {{1, std::string(18, ' ') + "MORAVINKA 3 - Let's make our faces with me!"},
          {2, ""},
          {3, " Error."},
          {4, " Font file not found."},
          {5, ""}}},
    };
    // Each case gets its own copy of the data, so a file removed for one is still there for the
    // next.
    for (const Case& c : cases) {
        const std::string data = CopyOfData();
        if (*c.missing) fs::remove(fs::path(data) / c.missing);
        ProgramRun run = RunProgram(data, c.options);
        // The low-memory and CGA cases end with status 1 too, because both also run without a
        // mouse.
        EXPECT_EQ(run.status, 1) << c.missing;
        // Cases number the rows from 1 and the vector starts at 0. Rows a case does not list are
        // not compared.
        for (const auto& [row, text] : c.rows) EXPECT_EQ(run.rows[row - 1], text) << c.missing << " row " << row;
        fs::remove_all(data);
        fs::remove_all(run.snap_dir);
    }
}

// Calls the check in this process instead of starting the program, so the test can look at the
// cells' colours as well as the text, and the run need not end after the check.
TEST_F(StartupCheck, LowMemoryWarnsAndGoesOn) {
    std::string dir = testing_support::StartHeadless(false, [] {
        host::HeadlessSettings s;
        s.free_memory = 100;
        return s;
    }());
    // The run's folder needs the data files before the check is called, or the row about the files
    // would report an error.
    for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR))
        fs::copy_file(entry.path(), fs::path(dir) / entry.path().filename());
    // Called on its own, the check does not have the program's earlier reads before it, so the
    // built-in data is rewound and 202 numbers are consumed first. Rewinding has to come before
    // the reads, or it would undo them.
    RewindBuiltinData();
    for (int i = 0; i < 202; ++i) ReadDataNumber();
    ::StartupCheck();
    // Back in graphics mode: the check screen is still in the text cells.
    const auto rows = Rows(host::TextScreenAsText(platform::Screen()));
    EXPECT_EQ(rows[0], kQuotedBar);
    // The text rows have lost their trailing blanks and carry no colour, so the top row is checked
    // cell by cell, columns 0 to 79.
    for (int c = 0; c < 80; ++c) EXPECT_EQ(platform::Screen().cells[c].background, 1) << c;  // the whole bar is blue
    EXPECT_EQ(rows[2], "  All files existed.");
    EXPECT_EQ(rows[4], "  Error.");
    // The mouse message proves that the check went on after the memory error. Its second full stop
    // is left from the longer memory message below it: 24 characters, of which the 23 of "Mouse
    // driver installed." cover all but the last.
    EXPECT_EQ(rows[5], "  Mouse driver installed..");
}

TEST_F(StartupCheck, ANameDifferingOnlyInCaseIsFound) {
    const std::string data = CopyOfData();
    fs::rename(fs::path(data) / "BOARD1X.SPR", fs::path(data) / "board1x.spr");
    // The missing mouse ends the run during the checks, after the row about the files has been
    // written, so no pointer script is needed.
    ProgramRun run = RunProgram(data, {"--no-mouse"});
    EXPECT_EQ(run.rows[2], "  All files existed.");
    fs::remove_all(data);
    fs::remove_all(run.snap_dir);
}

// The logo scene's palette work, step by step, from its own rules.
std::vector<std::string> ExpectedLogoTrace() {
    const int preset2[16][3] = {{0, 0, 0},    {0, 0, 2},    {0, 2, 3},    {0, 3, 5},    {0, 4, 6},    {1, 5, 8},
                                {1, 6, 11},   {2, 9, 14},   {4, 14, 22},  {11, 23, 33}, {20, 33, 43}, {29, 41, 51},
                                {34, 47, 56}, {39, 50, 59}, {46, 55, 62}, {63, 63, 63}};
    std::vector<std::string> out;
    auto dac = [&](int i, int r, int g, int b) {
        out.push_back("dac " + std::to_string(i) + " " + std::to_string(r) + " " + std::to_string(g) + " " +
                      std::to_string(b));
    };
    // One fade step: all 16 entries scaled by level/63, then a single pause.
    auto scaled = [&](int level, int delay, const int pal[16][3]) {
        for (int i = 0; i < 16; ++i) {
            int v[3];
            // Adding 63, half the divisor, rounds to the nearest: 11 at level 32 is 5.59, and 767
            // / 126 gives 6. A tie would need the even number 2 * value * level to equal an odd
            // multiple of 63, which cannot happen.
            for (int p = 0; p < 3; ++p) v[p] = (pal[i][p] * level * 2 + 63) / 126;  // nearest; never a tie
            dac(i, v[0], v[1], v[2]);
        }
        out.push_back("delay " + std::to_string(delay));
    };
    // Level 0 writes all black and level 63 gives the preset back unchanged, since (126 * v + 63)
    // / 126 is v.
    for (int level = 0; level <= 63; ++level) scaled(level, 30000, preset2);
    int pal[16][3];
    for (int i = 0; i < 16; ++i)
        for (int p = 0; p < 3; ++p) pal[i][p] = preset2[i][p];
    // Entry 0 is skipped and stays black. 63 steps are just enough to bring a channel from 0 to
    // 63; those that arrive sooner are held there but still written at every step.
    for (int step = 0; step < 63; ++step) {
        for (int i = 1; i < 16; ++i) {
            for (int p = 0; p < 3; ++p) pal[i][p] = std::min(63, pal[i][p] + 1);
            dac(i, pal[i][0], pal[i][1], pal[i][2]);
        }
        // Two separate pauses are expected, so a single one of 60000 would not match.
        out.push_back("delay 30000");
        out.push_back("delay 30000");
    }
    // Fades the bleached palette, not the preset: entries 1 to 15 are now 63 in every channel, so
    // each is written as the level itself.
    for (int level = 63; level >= 0; --level) scaled(level, 5000, pal);
    return out;
}

TEST_F(Opening, LogoFadesInBleachesAndFadesOut) {
    const std::string data = CopyOfData();
    ProgramRun full = RunProgram(data);  // stops in board 1 for want of a script
    EXPECT_EQ(full.status, 3);
    std::vector<std::string> palette_work;
    // Only palette writes and pauses are kept; the comparison then covers their number, order and
    // values, and other events in the scene do not matter.
    for (const std::string& line :
         testing_support::TraceBetween(full.trace, "scene LogoScene", "scene LoadIndicatorImages"))
        if (line.rfind("dac ", 0) == 0 || line.rfind("delay ", 0) == 0) palette_work.push_back(line);
    EXPECT_EQ(palette_work, ExpectedLogoTrace());
    fs::remove_all(data);
    fs::remove_all(full.snap_dir);
}

TEST_F(Opening, TitleCometPulsesEntry15AndEndsWhite) {
    const std::string data = CopyOfData();
    ProgramRun full = RunProgram(data);
    const auto trace = testing_support::TraceBetween(full.trace, "scene TitleScene", "scene Board0Scene");
    // After ShowPalLevel(63) (16 entries), each comet frame sets entry 15
    // once (frames 1..32), then two pauses.
    std::vector<std::string> entry15;
    // Skips the 16 entries of the first palette. From here i walks the trace line by line, and
    // at() throws, failing the test, if the trace is too short.
    size_t i = 16;
    // Frames 33 to 37 have their two pauses but no palette write, so i ends at 16 + 32 + 74 = 122.
    for (int d = 1; d <= 37; ++d) {
        if (d <= 32) entry15.push_back(trace.at(i++));
        EXPECT_EQ(trace.at(i++), "delay 30000") << "frame " << d;
        EXPECT_EQ(trace.at(i++), "delay 30000") << "frame " << d;
    }
    // The vector starts at 0, so index 15 is frame 16, the peak. The four values checked fit steps
    // of 4: 3 up to 63 over frames 1 to 16, then 60 down to 0 over frames 17 to 32.
    EXPECT_EQ(entry15[15], "dac 15 63 63 63");
    EXPECT_EQ(entry15[16], "dac 15 60 60 60");
    EXPECT_EQ(entry15[31], "dac 15 0 0 0");
    EXPECT_EQ(entry15[0], "dac 15 3 3 3");
    // The line emerges in five steps, entry 15 goes black, then the fades.
    for (int c = 0; c < 5; ++c) EXPECT_EQ(trace.at(i++), "delay 30000");
    EXPECT_EQ(trace.at(i++), "dac 15 0 0 0");
    // The run ends white: the last 16 entries written are all 63.
    for (size_t k = trace.size() - 17; k < trace.size() - 1; ++k)
        EXPECT_EQ(trace[k].substr(trace[k].size() - 8), "63 63 63") << trace[k];
    // This closing pause is why the loop above stops one line short of the end.
    EXPECT_EQ(trace.back(), "delay 30000");

    testing_support::Snapshot board;
    ASSERT_TRUE(testing_support::ReadSnapshot(full.snap_dir + "/09-Board1Scene.png", board));
    // Each tuple is x, y and the expected palette index.
    const std::tuple<int, int, int> pixels[] = {{0, 0, 14},     {639, 0, 14}, {639, 240, 10},
                                                {320, 479, 10}, {20, 50, 12}, {34, 200, 10}};
    for (auto [x, y, c] : pixels) EXPECT_EQ(board.At(x, y), c) << x << "," << y;
    fs::remove_all(data);
    fs::remove_all(full.snap_dir);
}

}  // namespace

namespace {

// Done on board 1 after waiting there, one pick on each later board, a
// click in the finale.
std::string StraightScript(int board1_wait_ms) {
    // Each line is a delay in milliseconds after the line before, then x, y and the buttons. A
    // click is a press followed by a release 100 ms later. With a wait of 20000 the script lasts
    // 20200 + 4 * 2500 + 30500 = 60700 ms.
    return "# board 1\n" + std::to_string(board1_wait_ms) +
           " 380 315 0\n100 380 315 1\n100 380 315 0\n"
           "2000 200 250 1\n100 200 250 0\n300 430 287 1\n100 430 287 0\n"
           "2000 280 250 1\n100 280 250 0\n300 430 287 1\n100 430 287 0\n"
           "2000 360 250 1\n100 360 250 0\n300 430 287 1\n100 430 287 0\n"
           "2000 200 250 1\n100 200 250 0\n300 430 287 1\n100 430 287 0\n"
           "30000 300 300 1\n500 300 300 0\n";
}

// The temporary stream is closed at the end of its statement, so the script is complete on disk
// before the path is handed to the program.
std::string WriteScript(const std::string& text) {
    const std::string path = testing_support::MakeTempDir() + "/session.mouse";
    std::ofstream(path) << text;
    return path;
}

// A trace line starts with its time, then a space and the event. A line that does not start with a
// number makes stoull throw.
uint64_t TimeOf(const std::string& line) { return std::stoull(line.substr(0, line.find(' '))); }

TEST_F(Ending, ClosingTextUnderTheTitleBar) {
    const std::string data = CopyOfData();
    ProgramRun run = RunProgram(data, {"--mouse", WriteScript(StraightScript(20000))});
    ASSERT_EQ(run.status, 0);
    // All 25 rows are compared, so anything left over from the checks or the boards would fail the
    // test.
    std::vector<std::string> expected(25);
    expected[0] = kQuotedBar;
    expected[2] = "  Thank you for using 'MK3'.";
    expected[4] = "  Always For The Best Forever";
    EXPECT_EQ(run.rows, expected);
    // The fade starts from what the finale left on the screen.
    const auto ending = testing_support::TraceBetween(run.trace, "scene EndingScene", "exit 0");
    // Guards the index below: 16 lines come before the first pause, which is therefore at index
    // 16.
    ASSERT_GT(ending.size(), 17u);
    EXPECT_EQ(ending[16], "delay 10000");
    EXPECT_EQ(ending.back(), "mode text");
    fs::remove_all(data);
    fs::remove_all(run.snap_dir);
}

// Runs the same script twice: the first run's trace tells when the ticks come, and the second
// takes snapshots at those times. This relies on both runs keeping the same timing.
TEST_F(Indicators, PlayInTurnEveryThreeSecondsOfABoard) {
    const std::string data = CopyOfData();
    const std::string script = WriteScript(StraightScript(40000));
    ProgramRun first = RunProgram(data, {"--mouse", script});
    ASSERT_EQ(first.status, 0);
    // Ticks of board 1 and the pauses that follow each.
    std::istringstream lines(ReadFile(first.trace));
    std::vector<uint64_t> ticks;
    // Entry t holds the pauses between tick t and the next one; the two vectors grow together.
    std::vector<std::vector<std::string>> after;
    bool in_board1 = false;
    for (std::string line; std::getline(lines, line);) {
        const std::string event = line.substr(line.find(' ') + 1);
        if (event == "scene Board1Scene") in_board1 = true;
        // Stops at the next board, so its ticks are not counted as board 1's.
        if (event == "scene Board2Scene") break;
        if (!in_board1) continue;
        if (event == "tick") {
            ticks.push_back(TimeOf(line));
            after.emplace_back();
        } else if (!after.empty() && event.rfind("delay ", 0) == 0) {
            after.back().push_back(event.substr(6));
        }
    }
    ASSERT_GE(ticks.size(), 20u);
    // Fifteen pauses that add up to 180000, so a moment 50000 after a tick comes before they are
    // over.
    const std::vector<std::string> run = {"4000",  "4000",  "8000",  "8000",  "12000", "12000", "16000", "16000",
                                          "20000", "20000", "20000", "16000", "12000", "8000",  "4000"};
    for (size_t t = 0; t < 20; ++t) {
        const bool plays = (t + 1) % 3 == 0;
        // Board 1's palette convergence runs while the first ticks come.
        std::vector<std::string> pauses;
        // No pause of an indicator's run is 30000 long, so dropping that value removes the
        // convergence's pauses and hides none of the run's.
        for (const std::string& d : after[t])
            if (d != "30000") pauses.push_back(d);
        EXPECT_EQ(pauses, plays ? run : std::vector<std::string>{}) << "tick " << t + 1;
    }
    // A mid-run look at ticks 3 and 6: A moves at the third, B at the sixth.
    std::string at = std::to_string((ticks[2] + 50000) / 1000) + "," + std::to_string((ticks[5] + 50000) / 1000);
    // The trace's times were divided by 1000 because the option takes milliseconds, separated by
    // commas.
    ProgramRun second = RunProgram(data, {"--mouse", script, "--snap-at", at});
    testing_support::Snapshot before, a_plays, b_plays;
    ASSERT_TRUE(testing_support::ReadSnapshot(second.snap_dir + "/09-Board1Scene.png", before));
    std::vector<std::string> timed;
    for (const auto& entry : fs::directory_iterator(second.snap_dir))
        if (entry.path().filename().string().rfind("t0", 0) == 0) timed.push_back(entry.path().string());
    // A directory is listed in no particular order. Sorting by name puts the snapshot of the third
    // tick before that of the sixth, which the indexes below depend on.
    std::sort(timed.begin(), timed.end());
    ASSERT_EQ(timed.size(), 2u);
    ASSERT_TRUE(testing_support::ReadSnapshot(timed[0], a_plays));
    ASSERT_TRUE(testing_support::ReadSnapshot(timed[1], b_plays));
    // Compares a box 60 pixels wide, rows 15 to 79, and stops at the first difference.
    auto region_differs = [](const testing_support::Snapshot& x, const testing_support::Snapshot& y, int left) {
        for (int py = 15; py < 80; ++py)
            for (int px = left; px < left + 60; ++px)
                if (x.At(px, py) != y.At(px, py)) return true;
        return false;
    };
    EXPECT_TRUE(region_differs(before, a_plays, 62));
    // The second box must still be as it was at the third tick, which shows that the indicators
    // take turns and do not move together.
    EXPECT_FALSE(region_differs(before, a_plays, 296));
    EXPECT_TRUE(region_differs(before, b_plays, 296));
    fs::remove_all(data);
    fs::remove_all(first.snap_dir);
    fs::remove_all(second.snap_dir);
}

}  // namespace

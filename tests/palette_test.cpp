// The palette tables, the DAC protocol, the fades and the presets, checked
// against the DAC writes and pauses recorded in the event trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "face/boards.h"
#include "face/finale.h"
#include "host/display/frame.h"
#include "palette/fades.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"
#include "support/test_support.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using PaletteTest = testing_support::InProcessRun;

// One DAC write ("dac I R G B") or one pause ("delay N") of the trace.
struct Event {
    // Chooses which of the other fields count: the index and levels when true, us when false.
    bool dac = false;
    int index = 0, red = 0, green = 0, blue = 0;  // dac
    int us = 0;                                   // delay
    // Compares all the fields, those that don't count for the kind of event as well, so they must
    // stay 0; Dac, Delay and Traced leave them so.
    bool operator==(const Event&) const = default;
};

// gtest prints events through this when a comparison fails, in the same words as the trace lines.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    if (e.dac) return out << "dac " << e.index << " " << e.red << " " << e.green << " " << e.blue;
    return out << "delay " << e.us;
}

Event Dac(int i, int r, int g, int b) { return Event{true, i, r, g, b, 0}; }
Event Delay(int us) { return Event{false, 0, 0, 0, 0, us}; }

// Runs body with the trace on and returns its DAC writes and pauses.
std::vector<Event> Traced(const std::function<void()>& body) {
    const std::string path = testing_support::MakeTempDir() + "/trace";
    EXPECT_TRUE(testing_support::StartTrace(path));
    body();
    // Recording ends before the file is read back, so nothing after body gets into the list.
    testing_support::StopTrace();
    std::vector<Event> events;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // A line is a time, a kind and the kind's values. The time is read only to get past it:
        // events compare by order and content, not by when they came.
        std::istringstream words(line);
        std::string time, kind;
        words >> time >> kind;
        Event e;
        if (kind == "dac") {
            e.dac = true;
            words >> e.index >> e.red >> e.green >> e.blue;
        } else if (kind == "delay") {
            words >> e.us;
        } else {
            // Other kinds, such as "open" and "scene", are dropped, so positions in the returned
            // list count DAC writes and pauses alone.
            continue;
        }
        events.push_back(e);
    }
    return events;
}

// Fills CurPal with apply 0, which leaves the DAC as it was; the fades then start from known
// levels without the screen showing them first.
void SetCur(const Palette& p) {
    for (int16_t i = 0; i < 16; ++i) SetPalEntry(i, p.red[i], p.green[i], p.blue[i], 0);
}

// A palette with the awkward levels of the fades: full, 1, odd halves.
Palette Sample() {
    Palette p{};
    for (int i = 0; i < 16; ++i) {
        p.red[i] = static_cast<int16_t>((i * 37 + 5) % 64);
        p.green[i] = static_cast<int16_t>((i * 11 + 1) % 64);
        p.blue[i] = static_cast<int16_t>((i * 53 + 32) % 64);
    }
    // Set by hand after the formula, because rounding shows best here: 1 scales to 0 up to level
    // 31 (31/63) and to 1 from level 32 on (32/63).
    p.red[3] = 63, p.green[3] = 1, p.blue[3] = 32;
    p.red[0] = 0, p.green[0] = 63, p.blue[0] = 63;
    return p;
}

// Nearest integer to v * level / 63 in whole numbers (63 is odd, so no ties).
int Scale(int v, int level) { return (2 * v * level + 63) / 126; }

bool SamePalette(const Palette& a, const Palette& b) {
    for (int i = 0; i < 16; ++i)
        if (a.red[i] != b.red[i] || a.green[i] != b.green[i] || a.blue[i] != b.blue[i]) return false;
    return true;
}

// Looks at the DAC's state directly; ReadDacRange would overwrite CurPal, which the tests compare
// as well.
std::array<uint8_t, 3> DacEntry(int i) { return platform::Screen().dac[i]; }

// Kept outside the tests because the hook is a plain function; a test zeroes it just before what
// it measures.
int poll_count = 0;
void CountPoll() { ++poll_count; }

}  // namespace

// Each fade is 64 levels of 16 writes in entry order and one pause, 1088 events in all. FadeIn
// climbs from 0 to 63 and FadeOut goes down from 63 to 0.
TEST_F(PaletteTest, ScaledFadesMatchAnIndependentComputation) {
    struct Case {
        bool in;
        int16_t delay;
    };
    // The delay of 0 checks that a pause is still asked for, and traced, after every level.
    for (const Case& c : {Case{true, 30000}, Case{false, 10000}, Case{true, 0}}) {
        testing_support::StartHeadless();
        const Palette p = Sample();
        SetCur(p);
        const std::vector<Event> got = Traced([&] { c.in ? FadeIn(c.delay) : FadeOut(c.delay); });
        std::vector<Event> want;
        for (int k = 0; k < 64; ++k) {
            const int level = c.in ? k : 63 - k;
            for (int i = 0; i < 16; ++i)
                want.push_back(Dac(i, Scale(p.red[i], level), Scale(p.green[i], level), Scale(p.blue[i], level)));
            want.push_back(Delay(c.delay));
        }
        EXPECT_EQ(got, want) << (c.in ? "FadeIn " : "FadeOut ") << c.delay;
        // The fades scale what goes to the DAC and leave CurPal at full levels, so a FadeIn after
        // a FadeOut has the colours to bring back.
        EXPECT_TRUE(SamePalette(CurPal, p));
    }
}

// Rounding down would fail here: blue 32 at level 1 is 32/63, just over a half, and must show as
// 1, while green 1 at level 1 is 1/63 and shows as 0.
TEST_F(PaletteTest, FadeInRoundsThinLevelsToNearest) {
    SetCur(Sample());
    const std::vector<Event> got = Traced([] { FadeIn(30000); });
    // Each level takes 17 events, 16 writes and the pause, so entry i at level k is event k * 17 +
    // i.
    ASSERT_EQ(got.size(), 64u * 17u);
    // Entry 3 is (63, 1, 32): at L = 1 it shows (1, 0, 1), at L = 32 (32, 1, 16).
    EXPECT_EQ(got[1 * 17 + 3], Dac(3, 1, 0, 1));
    EXPECT_EQ(got[32 * 17 + 3], Dac(3, 32, 1, 16));
    EXPECT_EQ(got[63 * 17 + 3], Dac(3, 63, 1, 32));
}

// The fade takes 63 steps whatever the distance, as that is the furthest two levels can be apart.
// Entries that arrive early are written again, unchanged, at each later step.
TEST_F(PaletteTest, ConvergeToGoalStepsOneLevelAtATime) {
    const Palette from = Sample();
    Palette goal{};
    for (int i = 0; i < 16; ++i) {
        // Mirrored levels make entries move both ways, and entry 0 goes from 0 to 63, which takes
        // every one of the 63 steps.
        goal.red[i] = static_cast<int16_t>(63 - from.red[i]);
        goal.green[i] = from.green[i];  // already there: unchanged writes
        goal.blue[i] = static_cast<int16_t>((from.blue[i] + 20) % 64);
    }
    goal.red[5] = 12;
    SetCur(from);
    CurPal.red[5] = 10;
    // Copied from CurPal rather than from `from`, since red 5 has just been changed to 10.
    const Palette start = CurPal;
    for (int16_t i = 0; i < 16; ++i) SetGoalEntry(i, goal.red[i], goal.green[i], goal.blue[i]);

    const std::vector<Event> got = Traced([] { ConvergeToGoal(30000); });
    // The level after `step` moves of one, stopped at the target: from 10 to 12 it gives 11, 12,
    // then 12 again. A level already at its target stays there.
    auto at = [](int v, int t, int step) { return v < t ? std::min(t, v + step) : std::max(t, v - step); };
    std::vector<Event> want;
    // Counts from 1 because the first pass already moves; the starting levels themselves are not
    // written.
    for (int s = 1; s <= 63; ++s) {
        for (int i = 0; i < 16; ++i)
            want.push_back(Dac(i, at(start.red[i], goal.red[i], s), at(start.green[i], goal.green[i], s),
                               at(start.blue[i], goal.blue[i], s)));
        want.push_back(Delay(30000));
    }
    EXPECT_EQ(got, want);
    // Red 10 towards 12: there after two steps, and stays.
    EXPECT_EQ(got[0 * 17 + 5].red, 11);
    EXPECT_EQ(got[1 * 17 + 5].red, 12);
    EXPECT_EQ(got[62 * 17 + 5].red, 12);
    EXPECT_TRUE(SamePalette(CurPal, goal));
}

TEST_F(PaletteTest, FadeToColorSavesTheScreenInGoalAndEndsAtTheColour) {
    // The DAC shows one palette while CurPal holds another: the goal comes
    // from the DAC, the steps from CurPal.
    const Palette shown = Sample();
    // With apply 1 the levels reach both the DAC and CurPal; SetCur below then replaces CurPal
    // alone, which sets the two apart.
    for (int16_t i = 0; i < 16; ++i) SetPalEntry(i, shown.red[i], shown.green[i], shown.blue[i], 1);
    Palette cur{};
    // Levels 0 to 60 in fours: towards green 40, entries 0 to 9 rise, entry 10 is already there
    // and 11 to 15 fall.
    for (int i = 0; i < 16; ++i) cur.red[i] = cur.green[i] = cur.blue[i] = static_cast<int16_t>(i * 4);
    SetCur(cur);

    const std::vector<Event> got = Traced([] { FadeToColor(63, 40, 0, 5000); });
    std::vector<Event> want;
    auto at = [](int v, int t, int step) { return v < t ? std::min(t, v + step) : std::max(t, v - step); };
    for (int s = 1; s <= 63; ++s) {
        for (int i = 0; i < 16; ++i)
            want.push_back(Dac(i, at(cur.red[i], 63, s), at(cur.green[i], 40, s), at(cur.blue[i], 0, s)));
        want.push_back(Delay(5000));
    }
    EXPECT_EQ(got, want);
    // GoalPal now holds what the screen showed, so a ConvergeToGoal after this fade heads back to
    // it.
    EXPECT_TRUE(SamePalette(GoalPal, shown));
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(CurPal.red[i], 63);
        EXPECT_EQ(CurPal.green[i], 40);
        EXPECT_EQ(CurPal.blue[i], 0);
        EXPECT_EQ(DacEntry(i), (std::array<uint8_t, 3>{63, 40, 0}));
    }
}

TEST_F(PaletteTest, SetPalEntryWritesTheDacOnlyWithApplyOne) {
    // 2 and -1 are there to show that apply must be exactly 1, not just other than zero.
    for (int16_t apply : {0, 1, 2, -1}) {
        // Without a fresh start the case of 1 would leave (1, 2, 3) in the DAC, and the cases
        // after it could not tell a write from none.
        testing_support::StartHeadless();
        const auto before = DacEntry(7);
        SetPalEntry(7, 1, 2, 3, apply);
        EXPECT_EQ(CurPal.red[7], 1);
        EXPECT_EQ(CurPal.green[7], 2);
        EXPECT_EQ(CurPal.blue[7], 3);
        EXPECT_EQ(DacEntry(7), apply == 1 ? (std::array<uint8_t, 3>{1, 2, 3}) : before) << "apply " << apply;
    }
    SetGoalEntry(4, 9, 8, 7);
    EXPECT_EQ(GoalPal.red[4], 9);
    EXPECT_EQ(GoalPal.blue[4], 7);
    EXPECT_NE(CurPal.red[4], 9);
}

TEST_F(PaletteTest, ShowPalLevelAndBlackoutLeaveCurPalAlone) {
    const Palette p = Sample();
    SetCur(p);
    ShowPalLevel(0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(DacEntry(i), (std::array<uint8_t, 3>{0, 0, 0}));
    ShowPalLevel(63);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(DacEntry(i), (std::array<uint8_t, 3>{uint8_t(p.red[i]), uint8_t(p.green[i]), uint8_t(p.blue[i])}));
    // Follows the full level, so the zeros checked next are its own work and not left over from
    // level 0.
    BlackoutDac();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(DacEntry(i), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_TRUE(SamePalette(CurPal, p));
}

TEST_F(PaletteTest, EveryEntryIsAccessedWithItsOwnIndex) {
    // Index then three levels for every entry: four port operations each,
    // whether written or read.
    testing_support::StartHeadless();
    SetPollHook(CountPoll);
    poll_count = 0;
    ShowPalLevel(63);
    // Sending the index once and letting the DAC advance by itself would give 1 + 48 = 49
    // operations instead of 64.
    EXPECT_EQ(poll_count, 16 * 4);
    poll_count = 0;
    // Variables, not constants, because ReadDacRange takes its bounds by reference and puts them
    // in order for the caller.
    int16_t first = 0, last = 15;
    ReadDacRange(first, last);
    EXPECT_EQ(poll_count, 16 * 4);
    SetPollHook(nullptr);
}

TEST_F(PaletteTest, ReadDacRangeSwapsItsBoundsAndReadsAscending) {
    testing_support::StartHeadless();  // the DAC holds the standard colours
    int16_t first = 15, last = 0;
    ReadDacRange(first, last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 15);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ((std::array<uint8_t, 3>{uint8_t(CurPal.red[i]), uint8_t(CurPal.green[i]), uint8_t(CurPal.blue[i])}),
                  DacEntry(i));
    // Entry 6 is the standard brown, whose red and green differ, so levels read in the wrong order
    // would show.
    EXPECT_EQ(CurPal.red[6], 42);
    EXPECT_EQ(CurPal.green[6], 21);

    // One entry only.
    for (int16_t i = 0; i < 16; ++i) SetPalEntry(i, 5, 5, 5, 0);
    int16_t five = 5, also_five = 5;
    ReadDacRange(five, also_five);
    // Entry 5 takes its blue of 42 from the DAC; the others keep the 5 that was put in CurPal
    // alone.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(CurPal.blue[i], i == 5 ? 42 : 5) << i;
}

TEST_F(PaletteTest, PresetsFillCurPalOnly) {
    const auto dac_before = platform::Screen().dac;
    // A mark in the goal palette, so that a preset written there by mistake would be noticed.
    SetGoalEntry(2, 1, 1, 1);
    const Palette goal_before = GoalPal;

    LoadPresetPalette(1);
    EXPECT_EQ((std::array<int, 3>{CurPal.red[6], CurPal.green[6], CurPal.blue[6]}), (std::array<int, 3>{63, 0, 0}));
    EXPECT_EQ((std::array<int, 3>{CurPal.red[1], CurPal.green[1], CurPal.blue[1]}), (std::array<int, 3>{25, 57, 63}));
    // The last six entries of preset 1 are a grey ramp: 38, 43, 48, 53, 58, 63.
    for (int i = 10; i < 16; ++i) {
        EXPECT_EQ(CurPal.red[i], 38 + 5 * (i - 10));
        EXPECT_EQ(CurPal.green[i], CurPal.red[i]);
        EXPECT_EQ(CurPal.blue[i], CurPal.red[i]);
    }
    LoadPresetPalette(2);
    EXPECT_EQ((std::array<int, 3>{CurPal.red[9], CurPal.green[9], CurPal.blue[9]}), (std::array<int, 3>{11, 23, 33}));
    EXPECT_EQ((std::array<int, 3>{CurPal.red[6], CurPal.green[6], CurPal.blue[6]}), (std::array<int, 3>{1, 6, 11}));
    LoadPresetPalette(4);
    EXPECT_EQ((std::array<int, 3>{CurPal.red[3], CurPal.green[3], CurPal.blue[3]}), (std::array<int, 3>{41, 18, 3}));
    EXPECT_EQ((std::array<int, 3>{CurPal.red[13], CurPal.green[13], CurPal.blue[13]}),
              (std::array<int, 3>{63, 55, 46}));
    EXPECT_EQ((std::array<int, 3>{CurPal.red[15], CurPal.green[15], CurPal.blue[15]}),
              (std::array<int, 3>{63, 63, 63}));

    // Numbers without a preset must leave CurPal as the last load left it, here at preset 4.
    const Palette preset4 = CurPal;
    for (int16_t n : {0, 3, 5, -1}) {
        LoadPresetPalette(n);
        EXPECT_TRUE(SamePalette(CurPal, preset4)) << n;
    }
    EXPECT_EQ(platform::Screen().dac, dac_before);
    EXPECT_TRUE(SamePalette(GoalPal, goal_before));
}

namespace {

// The time in milliseconds of the first trace line whose event is `event`
// ("open AFTB.SPR", "scene Board1Scene"), or -1.
long long FirstEventMs(const std::string& trace_path, const std::string& event) {
    std::istringstream lines(testing_support::ReadFile(trace_path));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t space = line.find(' ');
        // The name must end at a space or at the line's end, so a longer name with the same
        // beginning does not match. A line that is too short fails the compare before its
        // characters are indexed.
        if (space != std::string::npos && line.compare(space + 1, event.size(), event) == 0 &&
            (line.size() == space + 1 + event.size() || line[space + 1 + event.size()] == ' '))
            return std::stoll(line.substr(0, space)) / 1000;
    }
    return -1;
}

}  // namespace

// The art is drawn for the palettes the program hands the art tools; those
// must be what a run really shows: the boards' over the title's preset, and
// the afterword page's at each of its stages.
TEST_F(PaletteTest, TheArtToolsPalettesAreTheOnesARunShows) {
    const std::string data = testing_support::CopyOfData();
    const std::string work = testing_support::MakeTempDir();
    // Both runs below replay this session, which is why moments found in the first run's trace can
    // be used to time the second's snapshots.
    const std::string session = std::string(MK3_SOURCE_DIR) + "/tests/sessions/picks-1.txt";
    const std::string trace = work + "/trace";
    testing_support::RunResult run =
        testing_support::RunMk3({"--headless", "--data", data, "--mouse", session, "--trace", trace});
    ASSERT_EQ(run.status, 0) << run.err;
    const long long board1 = FirstEventMs(trace, "scene Board1Scene");
    const long long page = FirstEventMs(trace, "open ENG2.FNT");
    const long long signature = FirstEventMs(trace, "open AFTB.SPR");
    // An event missing from the trace gives -1 and stops the test here, before snapshot times are
    // worked out from it.
    ASSERT_TRUE(board1 > 0 && page > 0 && signature > 0);

    Palette board{}, shown{}, line4{}, line8{}, signed_page{};
    GetBoardPalette(board);
    GetAfterwordPalette(AfterwordShown, shown);
    GetAfterwordPalette(AfterwordLine4, line4);
    GetAfterwordPalette(AfterwordLine8, line8);
    GetAfterwordPalette(AfterwordSigned, signed_page);
    // Each moment is well after the palette's change has settled: board 1
    // brings its palette in over 1.9 s, the page's lines 4 and 8 are typed
    // by 8.6 s and 13 s after its fonts are loaded.
    const struct {
        // In milliseconds, the unit of --snap-at. The rows must stand in time order, since row k
        // is checked against the k-th snapshot.
        long long ms;
        const Palette* palette;
        const char* what;
    } moments[] = {
        {board1 + 2500, &board, "board 1"},         {page + 100, &shown, "afterword page"},
        {page + 8600, &line4, "after line 4"},      {signature - 4000, &line8, "after line 8"},
        {signature + 2500, &signed_page, "signed"},
    };
    std::string at;
    for (const auto& m : moments) at += (at.empty() ? "" : ",") + std::to_string(m.ms);
    const std::string snaps = work + "/snap";
    run = testing_support::RunMk3({"--headless", "--data", data, "--mouse", session, "--snap", snaps, "--snap-at", at});
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<std::string> timed;
    for (const auto& entry : std::filesystem::directory_iterator(snaps)) {
        const std::string name = entry.path().filename().string();
        // Takes just the PNG files named with a leading t; anything else in the folder would upset
        // the count and the pairing with the moments.
        if (name.front() == 't' && entry.path().extension() == ".png") timed.push_back(entry.path().string());
    }
    // A directory is listed in no set order; sorting by name is what lines the snapshots up with
    // the rows.
    std::sort(timed.begin(), timed.end());
    // Stops on a different count, as the loop uses k to index moments too.
    ASSERT_EQ(timed.size(), std::size(moments));
    for (size_t k = 0; k < timed.size(); ++k) {
        testing_support::Snapshot snap;
        ASSERT_TRUE(testing_support::ReadSnapshot(timed[k], snap)) << timed[k];
        const Palette& p = *moments[k].palette;
        for (int i = 0; i < 16; ++i) {
            // Palette levels run from 0 to 63, so Level8 brings them to the snapshot's 8-bit scale
            // before the two are compared.
            const std::array<uint8_t, 3> expected = {host::Level8(p.red[i]), host::Level8(p.green[i]),
                                                     host::Level8(p.blue[i])};
            EXPECT_EQ(snap.palette[i], expected) << moments[k].what << ", entry " << i;
        }
    }
}

// Kept sessions and session links: a session saved from a run replays
// headless to the same FACE.DAT through the same scenes, however the run's
// own clock went; a link carries a script whole, and a bad one is refused
// before the play.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup_sequence.h"
#include "host/backends/demo_session.h"
#include "host/backends/headless_backend.h"
#include "host/backends/mouse_script.h"
#include "host/backends/share_link.h"
#include "host/capture/face_picture.h"
#include "host/front/front_end.h"
#include "host/front/session_keeper.h"
#include "host/png/png_io.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/periodic_event.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::CopyOfData;
using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::RunMk3;

namespace {

using SavedSession = testing_support::InProcessRun;

std::string Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// The scenes a trace entered, in order.
std::vector<std::string> Scenes(const std::string& trace_path) {
    std::vector<std::string> scenes;
    std::istringstream lines(ReadFile(trace_path));
    std::string line;
    while (std::getline(lines, line))
        if (const size_t at = line.find(" scene "); at != std::string::npos) scenes.push_back(line.substr(at + 7));
    return scenes;
}

struct Replayed {
    int status;
    std::string face_dat;
    std::vector<std::string> scenes;
    std::string trace;
};

Replayed ReplayHeadless(const std::string& mouse) {
    const std::string data = CopyOfData();
    const std::string trace = data + "/trace";
    const testing_support::RunResult r = RunMk3({"--headless", "--data", data, "--mouse", mouse, "--trace", trace});
    EXPECT_EQ(r.err.find("session link refused"), std::string::npos) << r.err;
    return {r.status, ReadFile(data + "/FACE.DAT"), Scenes(trace), ReadFile(trace)};
}

// A display whose clock goes its own way: every read of the pointer takes
// 3.7 ms and every reading of the time of day 2.3 ms, so the one-second
// ticks and the waits on the time of day fall elsewhere among the reads
// than in a headless run. Its mouse is moved by a script on that clock, as
// a user's hand would move it. After end_us it ends the run as Ctrl+Q would.
class SlowDisplay final : public host::DisplayBackend {
public:
    static inline uint64_t end_us = UINT64_MAX;
    static inline std::vector<host::ScriptedPointer> hand;

    // Fast-forward held from the start, for the stacks made meanwhile.
    static inline bool fast_forward = false;

    SlowDisplay() : inner_(host::CreateHeadlessBackend({})) {}
    uint64_t NowMicros() override { return inner_->NowMicros(); }
    void Delay(uint32_t us) override { inner_->Delay(us); }
    platform::PointerState ReadPointer() override {
        inner_->Delay(2700);
        if (inner_->NowMicros() > end_us) platform::EndRun(0);
        inner_->ReadPointer();
        platform::PointerState state;
        for (const host::ScriptedPointer& p : hand)
            if (p.at_us <= inner_->NowMicros()) state = platform::PointerState{p.x, p.y, p.buttons};
        return state;
    }
    int ReadClockSeconds() override {
        inner_->Delay(1300);
        return inner_->ReadClockSeconds();
    }
    void Poll() override {}
    void PointerVisible(bool) override {}
    std::string Adapter() override { return "VGA"; }
    bool MouseInstalled() override { return true; }
    int32_t FreeMemory() override { return 1 << 30; }
    void Shutdown() override {}
    void ShowScriptedPointer(std::optional<platform::PointerState>) override {}

    static std::unique_ptr<host::DisplayBackend> Make(const host::DisplaySettings& settings) {
        if (settings.controls) settings.controls->HoldFastForward(fast_forward);
        return std::make_unique<SlowDisplay>();
    }

private:
    std::unique_ptr<platform::Backend> inner_;
};

struct LiveRun {
    int status;
    std::string face_dat;
    std::vector<std::string> scenes;
    std::string trace;
    std::string kept;                // the data folder's last-session.txt
    std::vector<std::string> faces;  // the pictures in its faces/
    std::set<std::string> history;   // the names in its sessions/
};

// How the slow display's pointer is moved: by the user's hand (the script
// stands for it, moving the display's own mouse, and the run is the user's
// own session), or by a script given with --mouse, someone else's session
// replayed.
enum class Pointer { kHand, kMouseScript };

// The program played in this process on the slow display, its pointer
// from script, reading from and writing into data; or, given a --mouse
// script (a file or a link) as mouse, played by that.
LiveRun PlayOnSlowDisplay(const std::string& script, uint64_t end_us, std::string data = "",
                          Pointer pointer = Pointer::kHand, const std::string& mouse = "",
                          host::Speed speed = host::Speed::kUnpaced) {
    if (data.empty()) data = CopyOfData();
    host::RunOptions options;
    options.data_dir = data;
    options.speed = speed;
    options.mouse_path = mouse;
    std::string error;
    if (pointer == Pointer::kMouseScript) {
        options.mouse_path = Write(data + "/script.txt", script);
        SlowDisplay::hand.clear();
    } else {
        EXPECT_TRUE(host::ParseMouseScript(script, SlowDisplay::hand, error)) << error;
    }
    options.trace_path = data + "/trace";
    // The program's own tables as a fresh process has them.
    RewindBuiltinData();
    ResetPeriodicEvent();
    SetScreenMode(TextMode);
    SlowDisplay::end_us = end_us;
    host::RunHooks hooks;
    hooks.print_text_screen = false;
    const int status = host::RunProgram(options, StartupSequence, SlowDisplay::Make, hooks);
    SlowDisplay::end_us = UINT64_MAX;
    std::vector<std::string> faces;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(fs::path(data) / "faces", ec)) faces.push_back(entry.path());
    std::set<std::string> history;
    for (const auto& entry : fs::directory_iterator(fs::path(data) / host::kHistoryFolderName, ec))
        history.insert(entry.path().filename());
    return {status,
            ReadFile(data + "/FACE.DAT"),
            Scenes(data + "/trace"),
            ReadFile(data + "/trace"),
            ReadFile(data + "/" + host::kLastSessionName),
            faces,
            history};
}

TEST_F(SavedSession, ReplaysHeadlessToTheSameFaceThroughTheSameScenes) {
    // Whole, and ended in board 2 (after board 1 has written FACE.DAT).
    for (const uint64_t end_us : {UINT64_MAX, uint64_t{23'000'000}}) {
        const LiveRun live = PlayOnSlowDisplay(host::DemoSessionScript(), end_us);
        ASSERT_EQ(live.status, 0);
        ASSERT_FALSE(live.face_dat.empty()) << ::testing::PrintToString(live.scenes);
        ASSERT_FALSE(live.kept.empty()) << "no last-session.txt";
        EXPECT_EQ(live.kept.rfind("# ", 0), 0u);

        const Replayed replay = ReplayHeadless(Write(MakeTempDir() + "/kept.txt", live.kept));
        EXPECT_EQ(replay.face_dat, live.face_dat) << "ended at " << end_us;
        if (end_us == UINT64_MAX) {
            EXPECT_EQ(replay.status, 0);
            EXPECT_EQ(replay.scenes, live.scenes);
        } else {
            // The replay goes on where the run was ended, and waits there.
            EXPECT_EQ(replay.status, 3);
            ASSERT_GE(replay.scenes.size(), live.scenes.size());
            EXPECT_EQ(std::vector<std::string>(replay.scenes.begin(), replay.scenes.begin() + live.scenes.size()),
                      live.scenes);
        }
    }
}

// The face picture of a finished session is the finale's face, every pixel
// three times over, in the finale's colours; a session ended early leaves
// none.
TEST_F(SavedSession, AFinishedSessionLeavesItsFaceAsAPicture) {
    // Ended during the finale's prompt, before its click.
    const LiveRun cut = PlayOnSlowDisplay(host::DemoSessionScript(), 38'500'000);
    ASSERT_EQ(cut.scenes.back(), "FinaleScene");
    EXPECT_TRUE(cut.faces.empty());

    const LiveRun live = PlayOnSlowDisplay(host::DemoSessionScript(), UINT64_MAX);
    ASSERT_EQ(live.faces.size(), 1u);
    const std::string name = fs::path(live.faces[0]).filename();
    EXPECT_EQ(name.rfind("mk3-face-", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("mk3-face-YYYYMMDD-HHMMSS.png").size()) << name;
    host::png::IndexedImage face, screen;
    std::string error;
    ASSERT_TRUE(host::png::ReadIndexedPng(live.faces[0], face, error)) << error;
    ASSERT_EQ(face.width, host::kFaceBox.width * 3);
    ASSERT_EQ(face.height, host::kFaceBox.height * 3);

    // The same face on the headless replay's screen once the finale has
    // smoothed it.
    const std::string kept = Write(MakeTempDir() + "/kept.txt", live.kept);
    const std::string data = CopyOfData();
    ASSERT_EQ(RunMk3({"--headless", "--data", data, "--mouse", kept, "--trace", data + "/trace"}).status, 0);
    uint64_t finale_us = 0;
    std::istringstream lines(ReadFile(data + "/trace"));
    for (std::string line; std::getline(lines, line);)
        if (line.ends_with(" scene FinaleScene")) finale_us = std::stoull(line);
    ASSERT_GT(finale_us, 0u);
    const std::string snap = MakeTempDir();
    ASSERT_EQ(RunMk3({"--headless", "--data", data, "--mouse", kept, "--snap", snap, "--snap-at",
                      std::to_string(finale_us / 1000 + 500)})
                  .status,
              0);
    std::string shot;
    for (const auto& entry : fs::directory_iterator(snap))
        if (entry.path().filename().string()[0] == 't') shot = entry.path();
    ASSERT_TRUE(host::png::ReadIndexedPng(shot, screen, error)) << error;
    EXPECT_EQ(face.palette, screen.palette);
    int differing = 0;
    for (int y = 0; y < face.height; ++y)
        for (int x = 0; x < face.width; ++x)
            differing += face.at(x, y) != screen.at(host::kFaceBox.x + x / 3, host::kFaceBox.y + y / 3);
    EXPECT_EQ(differing, 0);
    // Not a box of one colour: the face is in it.
    EXPECT_GT(std::set<uint8_t>(face.pixels.begin(), face.pixels.end()).size(), 3u);
}

// The lines of a trace before the moment at_us of its clock.
std::string TraceBefore(const std::string& trace, uint64_t at_us) {
    std::string kept;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line) && std::stoull(line) < at_us;) kept += line + "\n";
    return kept;
}

// A script played in a display takes every step the headless replay of it
// takes, however the display's own clock goes, at either speed and with
// fast-forward held: the same trace (up to the script's end, where the
// display's mouse takes over), the same scenes, the same FACE.DAT. The
// scripts: a kept session, whose presses last as long as the program took
// to see them (a few milliseconds, as in the page's links), given as a
// link; and the demo's, with presses of 300 ms.
TEST_F(SavedSession, AScriptPlaysInADisplayAsItPlaysHeadless) {
    const std::string data = CopyOfData();
    const std::string kept = data + "/kept.txt";
    ASSERT_EQ(RunMk3({"--headless", "--data", data, "--mouse",
                      std::string(MK3_SOURCE_DIR) + "/tests/sessions/picks-2.txt", "--save-session", kept})
                  .status,
              0);
    const std::string link = "http://localhost:8000/mk3.html" + host::EncodeShareLink(ReadFile(kept));
    const std::string demo = Write(MakeTempDir() + "/demo.txt", host::DemoSessionScript());
    for (const std::string& mouse : {link, demo}) {
        const Replayed headless = ReplayHeadless(mouse);
        ASSERT_EQ(headless.status, 0);
        std::string text, error;
        if (!host::LooksLikeShareLink(mouse) || !host::DecodeShareLink(mouse, text, error)) text = ReadFile(mouse);
        std::vector<host::ScriptedPointer> script;
        ASSERT_TRUE(host::ParseMouseScript(text, script, error)) << error;
        ASSERT_FALSE(script.empty());
        for (const host::Speed speed : {host::Speed::kUnpaced, host::Speed::kOriginal}) {
            for (const bool fast_forward : {false, true}) {
                SlowDisplay::fast_forward = fast_forward;
                // The display's own mouse, once it has the pointer, stays
                // away; a run lost on the way is ended after ten minutes.
                const LiveRun shown = PlayOnSlowDisplay("", 600'000'000, "", Pointer::kHand, mouse, speed);
                SlowDisplay::fast_forward = false;
                const std::string what = mouse.substr(0, 40) +
                                         (speed == host::Speed::kOriginal ? " original" : " unpaced") +
                                         (fast_forward ? ", fast-forward" : "");
                EXPECT_EQ(shown.status, 0) << what;
                EXPECT_EQ(shown.face_dat, headless.face_dat) << what;
                EXPECT_EQ(shown.scenes, headless.scenes) << what;
                EXPECT_EQ(TraceBefore(shown.trace, script.back().at_us),
                          TraceBefore(headless.trace, script.back().at_us))
                    << what;
            }
        }
    }
}

// The user's finished sessions are kept, each in the history and the last
// as last-session.txt; a run ended before board 1 was done and a script
// replayed leave them as they were.
TEST_F(SavedSession, OnlyAFinishedSessionOfTheUsersOwnIsKept) {
    const std::string data = CopyOfData();
    const LiveRun whole = PlayOnSlowDisplay(host::DemoSessionScript(), UINT64_MAX, data);
    ASSERT_EQ(whole.scenes.back(), "EndingScene");
    ASSERT_EQ(whole.history.size(), 2u) << "the script and the face";
    const std::string stem = fs::path(*whole.history.begin()).stem();
    EXPECT_EQ(whole.history, (std::set<std::string>{stem + ".png", stem + ".txt"}));
    const std::string dated = ReadFile(data + "/" + host::kHistoryFolderName + "/" + stem + ".txt");
    EXPECT_NE(dated.find("\n# played 20"), std::string::npos) << dated.substr(0, 200);
    // The dated copy is the same script, and plays as it.
    EXPECT_EQ(ReplayHeadless(Write(MakeTempDir() + "/dated.txt", dated)).face_dat, whole.face_dat);

    // Ended in board 1, before it was done; then someone else's session.
    for (const auto& [end_us, pointer] :
         {std::pair{uint64_t{12'000'000}, Pointer::kHand}, std::pair{UINT64_MAX, Pointer::kMouseScript}}) {
        const LiveRun other = PlayOnSlowDisplay(host::DemoSessionScript(), end_us, data, pointer);
        EXPECT_EQ(other.kept, whole.kept) << end_us;
        EXPECT_EQ(other.history, whole.history) << end_us;
    }
    // Ended in board 2: kept, with no face to go with it.
    const LiveRun cut = PlayOnSlowDisplay(host::DemoSessionScript(), 23'000'000, data);
    ASSERT_EQ(cut.scenes.back(), "Board2Scene");
    EXPECT_NE(cut.kept, whole.kept);
    EXPECT_EQ(cut.history.size(), 3u);
}

TEST(SessionHistory, KeepsTheNewestAndNamesEachAfresh) {
    const fs::path folder = MakeTempDir();
    // 2027-01-04 12:00:00 local time, and 103 sessions a minute apart,
    // one with a twin of its second.
    std::tm noon{};
    noon.tm_year = 127, noon.tm_mon = 0, noon.tm_mday = 4, noon.tm_hour = 12, noon.tm_isdst = -1;
    const std::time_t start = std::mktime(&noon);
    std::vector<std::string> stems;
    for (int i = 0; i < 103; ++i) {
        const std::string stem = host::HistoryStem(folder, start + 60 * i);
        stems.push_back(stem);
        Write(folder / (stem + ".txt"), "# s\n0 1 1 0\n");
        if (i % 2 == 0) Write(folder / (stem + ".png"), "png");
    }
    EXPECT_EQ(stems[0], "mk3-session-20270104-120000");
    EXPECT_EQ(host::HistoryStem(folder, start), "mk3-session-20270104-120000-2");
    Write(folder / "notes.txt", "mine");
    host::PruneHistory(folder, 100);
    for (int i = 0; i < 103; ++i) {
        EXPECT_EQ(fs::exists(folder / (stems[i] + ".txt")), i >= 3) << i;
        if (i % 2 == 0) EXPECT_EQ(fs::exists(folder / (stems[i] + ".png")), i >= 3) << i;
    }
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
    EXPECT_EQ(host::DatedSessionText("# a\n0 1 1 0\n", start), "# a\n# played 2027-01-04 12:00:00\n0 1 1 0\n");
}

TEST_F(SavedSession, AHeadlessRunSavesWhatReplaysItExactly) {
    const std::string sessions = std::string(MK3_SOURCE_DIR) + "/tests/sessions";
    for (const auto& entry : fs::directory_iterator(sessions)) {
        const std::string data = CopyOfData();
        const std::string saved = data + "/saved.txt";
        const testing_support::RunResult first = RunMk3({"--headless", "--data", data, "--mouse", entry.path().string(),
                                                         "--save-session", saved, "--trace", data + "/trace"});
        const Replayed replay = ReplayHeadless(saved);
        EXPECT_EQ(replay.status, first.status) << entry.path();
        EXPECT_EQ(replay.face_dat, ReadFile(data + "/FACE.DAT")) << entry.path();
        EXPECT_EQ(replay.scenes, Scenes(data + "/trace")) << entry.path();
        // Headless, no session is kept unless asked for.
        EXPECT_FALSE(fs::exists(fs::path(data) / host::kLastSessionName));
    }
}

// The reads a run hands to its twin (or the page to its copy) come back
// whole: the pointer off the screen's edges, a count past 32 bits, and
// nothing but the fields in the bytes.
TEST(SessionReads, ComeBackWholeFromTheirBytes) {
    const std::vector<host::ReadRun> runs = {
        {-1, 479, 3, 1}, {639, -32768, 0, (uint64_t{1} << 40) + 7}, {32767, 0, 2, UINT64_MAX}};
    const std::string bytes = host::ReadsToBytes(runs);
    EXPECT_EQ(bytes.size(), runs.size() * (3 * 2 + 8));
    // A run cut short at the end is left out.
    const std::vector<host::ReadRun> back = host::ReadsFromBytes(bytes + std::string(9, '\x7f'));
    ASSERT_EQ(back.size(), runs.size());
    for (size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(back[i].x, runs[i].x) << i;
        EXPECT_EQ(back[i].y, runs[i].y) << i;
        EXPECT_EQ(back[i].buttons, runs[i].buttons) << i;
        EXPECT_EQ(back[i].count, runs[i].count) << i;
    }
}

TEST(ShareLink, CarriesAScriptWholeInAnyOfItsForms) {
    const std::string script = host::DemoSessionScript();
    const std::string fragment = host::EncodeShareLink(script);
    ASSERT_EQ(fragment.rfind("#s=", 0), 0u);
    EXPECT_EQ(fragment.find_first_of("+/=", 3), std::string::npos) << "base64url without padding";
    EXPECT_LT(fragment.size(), script.size() * 2 / 3);
    for (const std::string& link : {fragment, fragment.substr(1), "https://example.org/mk3/mk3.html" + fragment,
                                    "file:///home/u/mk3.html" + fragment}) {
        EXPECT_TRUE(host::LooksLikeShareLink(link)) << link;
        std::string decoded, error;
        ASSERT_TRUE(host::DecodeShareLink(link, decoded, error)) << error;
        EXPECT_EQ(decoded, script);
    }
    for (const char* file : {"session.txt", "dir/a#s=b.txt", "/tmp/s=1"}) EXPECT_FALSE(host::LooksLikeShareLink(file));
}

TEST(ShareLink, RefusesWhatIsCutDamagedOrTooLarge) {
    const std::string good = host::EncodeShareLink(host::DemoSessionScript());
    const std::string bomb = host::EncodeShareLink(std::string(host::kShareLinkMaxText + 1, '\n'));
    ASSERT_LT(bomb.size(), 20000u);
    const std::pair<std::string, const char*> cases[] = {
        {good.substr(0, good.size() - 10), "cut short"},
        {good.substr(0, 3 + 4 * 5 + 1), "cut short"},
        {good.substr(0, 20) + "!" + good.substr(21), "does not belong"},
        {good + "=", "does not belong"},
        {"#s=", "no session"},
        {bomb, "larger than"},
    };
    for (const auto& [link, why] : cases) {
        std::string script, error;
        EXPECT_FALSE(host::DecodeShareLink(link, script, error)) << link.substr(0, 40);
        EXPECT_NE(error.find(why), std::string::npos) << error;
        EXPECT_TRUE(script.empty());
    }
    // The cap itself is still a link (the page holds to the same number:
    // the browser test's failures group).
    std::string at_cap, error;
    EXPECT_TRUE(host::DecodeShareLink(host::EncodeShareLink(std::string(host::kShareLinkMaxText, '\n')), at_cap, error))
        << error;
    EXPECT_EQ(at_cap.size(), host::kShareLinkMaxText);
}

TEST(ShareLink, PlaysAsItsScriptAndACutOneIsRefusedBeforeThePlay) {
    const std::string script = host::DemoSessionScript();
    const Replayed from_file = ReplayHeadless(Write(MakeTempDir() + "/demo.txt", script));
    const Replayed from_link = ReplayHeadless("http://localhost:8000/mk3.html" + host::EncodeShareLink(script));
    EXPECT_EQ(from_link.status, 0);
    EXPECT_EQ(from_link.face_dat, from_file.face_dat);
    EXPECT_EQ(from_link.scenes, from_file.scenes);

    const std::string data = CopyOfData();
    const std::string link = host::EncodeShareLink(script);
    const testing_support::RunResult cut =
        RunMk3({"--headless", "--data", data, "--mouse", link.substr(0, link.size() / 2)});
    EXPECT_EQ(cut.status, 2);
    EXPECT_NE(cut.err.find("session link refused: the link is cut short"), std::string::npos) << cut.err;
    EXPECT_FALSE(fs::exists(fs::path(data) / "FACE.DAT"));
}

}  // namespace

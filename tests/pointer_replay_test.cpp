// The pointer replay: a script played in place of the wrapped backend's
// pointer, on its clock, the arrow shown where the script has it.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/backends/headless_backend.h"
#include "host/backends/pointer_replay.h"
#include "host/display/display_backend.h"
#include "host/front/options.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/poll_point.h"
#include "platform/system.h"
#include "support/test_support.h"

using platform::PointerState;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using PointerReplay = testing_support::InProcessRun;

// The replay answers from its script by the wrapped backend's clock (the
// headless one moves 1 ms per read) and, in the window's way, gives the
// pointer back once the program has seen the script's last line.
TEST_F(PointerReplay, PlaysItsScriptOnTheWrappedClockThenLeavesOrHandsBack) {
    using host::AfterScript;
    // The wrapped backend's own pointer.
    const auto real = [] {
        return host::CreatePointerReplay(
            host::CreateHeadlessBackend({}),
            host::ReplaySettings{{{0, 5, 6, 2}}, host::AfterScript::kKeepLastState, {}, nullptr});
    };
    const std::vector<host::ScriptedPointer> script = {{3000, 100, 200, 1}, {5000, 110, 210, 0}};
    struct Case {
        AfterScript after;
        std::vector<std::array<int, 3>> seen;  // x, y, buttons at the reads at 1, 2, ... 7 ms
    } cases[] = {
        {AfterScript::kKeepLastState,
         {{320, 240, 0}, {320, 240, 0}, {100, 200, 1}, {100, 200, 1}, {110, 210, 0}, {110, 210, 0}, {110, 210, 0}}},
        {AfterScript::kRealPointer,
         {{320, 240, 0}, {320, 240, 0}, {100, 200, 1}, {100, 200, 1}, {110, 210, 0}, {5, 6, 2}, {5, 6, 2}}},
    };
    for (const Case& c : cases) {
        auto backend = host::CreatePointerReplay(real(), host::ReplaySettings{script, c.after, {}, nullptr});
        std::vector<std::array<int, 3>> seen;
        for (int read = 1; read <= 7; ++read) {
            const platform::PointerState p = backend->ReadPointer();
            EXPECT_EQ(backend->NowMicros(), read * 1000u);
            seen.push_back({p.x, p.y, p.buttons});
        }
        EXPECT_EQ(seen, c.seen);
    }
}

// A backend with a clock set by hand that notes where it is asked to show
// the arrow.
class ArrowWatcher final : public host::DisplayBackend {
public:
    uint64_t now_us = 0;
    std::vector<std::optional<PointerState>> shown;
    std::vector<uint32_t> delays;

    uint64_t NowMicros() override { return now_us; }
    void Delay(uint32_t us) override {
        now_us += us;
        delays.push_back(us);
    }
    PointerState ReadPointer() override { return PointerState{1, 2, 0}; }
    int ReadClockSeconds() override { return 0; }
    void Poll() override {}
    void PointerVisible(bool) override {}
    std::string Adapter() override { return "VGA"; }
    bool MouseInstalled() override { return true; }
    int32_t FreeMemory() override { return 1 << 20; }
    void Shutdown() override {}
    void ShowScriptedPointer(std::optional<PointerState> where) override { shown.push_back(where); }
};

TEST_F(PointerReplay, TheArrowFollowsTheScriptThenTheMouseAgain) {
    for (auto after : {host::AfterScript::kRealPointer, host::AfterScript::kKeepLastState}) {
        auto watcher = std::make_unique<ArrowWatcher>();
        ArrowWatcher* w = watcher.get();
        auto replay = host::CreatePointerReplay(
            std::move(watcher),
            host::ReplaySettings{{{1000, 10, 20, 0}, {2000, 10, 20, 1}, {3000, 30, 40, 0}}, after, nullptr, w});
        // The display knows from the start that the script has the pointer
        // (the page rests briefly for it), before the program's first read.
        EXPECT_EQ(w->shown.size(), 1u);
        replay->ReadPointer();  // before the script's first line: the centre
        w->now_us = 1500;
        replay->ReadPointer();
        w->now_us = 2500;
        replay->ReadPointer();  // a press where the pointer already is
        w->now_us = 3500;
        replay->ReadPointer();
        replay->ReadPointer();
        std::vector<std::optional<PointerState>> expected = {PointerState{320, 240, 0}, PointerState{10, 20, 0},
                                                             PointerState{30, 40, 0}};
        if (after == host::AfterScript::kRealPointer) expected.push_back(std::nullopt);
        ASSERT_EQ(w->shown.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            ASSERT_EQ(w->shown[i].has_value(), expected[i].has_value()) << i;
            if (expected[i]) {
                EXPECT_EQ(std::make_pair(w->shown[i]->x, w->shown[i]->y),
                          std::make_pair(expected[i]->x, expected[i]->y))
                    << i;
            }
        }
    }
}

// In a display the replay keeps the headless clock for the program, whatever
// the display's own clock does: a millisecond a read of the pointer or the
// time of day, and the pauses; the display is asked to wait that time out
// (the reads' gathered into rests of 10 ms, or with the next pause). Once
// the mouse has the pointer, the display's clock carries on from there.
TEST_F(PointerReplay, InADisplayKeepsTheHeadlessClockWhateverTheDisplaysDoes) {
    auto watcher = std::make_unique<ArrowWatcher>();
    ArrowWatcher* w = watcher.get();
    host::ReplaySettings settings{
        {{3000, 100, 200, 1}, {19000, 110, 210, 0}}, host::AfterScript::kRealPointer, {}, w, true};
    auto replay = host::CreatePointerReplay(std::move(watcher), settings);
    std::vector<std::array<int, 3>> seen;
    for (int read = 1; read <= 4; ++read) {
        w->now_us += 777777;  // the display's clock goes its own way
        const PointerState p = replay->ReadPointer();
        seen.push_back({p.x, p.y, p.buttons});
        EXPECT_EQ(replay->NowMicros(), read * 1000u);
    }
    EXPECT_EQ(seen, (std::vector<std::array<int, 3>>{{320, 240, 0}, {320, 240, 0}, {100, 200, 1}, {100, 200, 1}}));
    EXPECT_TRUE(w->delays.empty());
    replay->Delay(2000);
    EXPECT_EQ(replay->NowMicros(), 6000u);
    EXPECT_EQ(w->delays, std::vector<uint32_t>{6000});
    for (int read = 0; read < 10; ++read) EXPECT_EQ(replay->ReadClockSeconds(), 0);
    EXPECT_EQ(replay->NowMicros(), 16000u);
    EXPECT_EQ(w->delays, (std::vector<uint32_t>{6000, 10000}));
    replay->Delay(2000);
    // The script's last line, seen once at 19 ms; then the mouse's pointer,
    // on the display's clock carried on from the program's.
    EXPECT_EQ(replay->ReadPointer().buttons, 0);
    EXPECT_EQ(replay->NowMicros(), 19000u);
    w->now_us += 500;
    EXPECT_EQ(replay->NowMicros(), 19500u);
    EXPECT_EQ(replay->ReadPointer().x, 1);
}

// A scripted user waits for paced drawing as a person would: the script's
// clock leaves out the time the pacing added.
TEST_F(PointerReplay, AScriptedClickWaitsForPacedDrawing) {
    host::RunOptions options;
    options.speed = host::Speed::kOriginal;
    options.script = {{100000, 5, 5, 1}};
    testing_support::StartRun(options);
    for (int i = 0; i < 20000; ++i) SetPixel(static_cast<int16_t>(i % 640), 0, 1);  // 0.36 s paced
    int16_t buttons = 0, x = 0, y = 0;
    int reads = 0;
    do {
        MouseStatus(buttons, x, y);
        ++reads;
    } while (buttons == 0 && reads < 1000);
    EXPECT_GT(ClockMicros(), 360000u + 90000u);
    EXPECT_NEAR(reads, 100, 10) << "the click comes 0.1 s of the program's own time after the start";
}

}  // namespace

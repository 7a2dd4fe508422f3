// The one-second periodic event and its poll points.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/periodic_event.h"
#include "platform/poll_point.h"
#include "platform/system.h"
#include "support/test_support.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using PeriodicEvent = testing_support::InProcessRun;

std::vector<uint64_t> ticks;
int handler_ms = 0;
int depth = 0, deepest = 0;

void RecordTick() {
    ticks.push_back(ClockMicros());
    // A handler that itself passes poll points (as the indicator's drawing
    // does) must not be started again inside itself.
    deepest = std::max(deepest, ++depth);
    for (int i = 0; i < handler_ms / 10; ++i) DelayMicro(10000);
    --depth;
}

void Start() {
    testing_support::StartHeadless();
    ResetPeriodicEvent();
    ArmPeriodicEvent(RecordTick);
    ticks.clear();
    handler_ms = 0;
    depth = deepest = 0;
}

void Wait(int ms) {
    for (int i = 0; i < ms / 10; ++i) DelayMicro(10000);
}

TEST_F(PeriodicEvent, FirstTickOneSecondAfterOnThenEverySecond) {
    Start();
    Wait(5000);  // disabled: nothing becomes due
    IndicatorTimerOn();
    Wait(3050);
    ASSERT_EQ(ticks.size(), 3u);
    EXPECT_EQ(ticks[0], 6000000u);
    EXPECT_EQ(ticks[2], 8000000u);
    IndicatorTimerOn();  // already on: the countdown goes on
    Wait(960);
    EXPECT_EQ(ticks.size(), 4u);
}

TEST_F(PeriodicEvent, ALongStepServesOneOccurrence) {
    Start();
    IndicatorTimerOn();
    // 65 ms steps with no poll point inside, for 3.9 s, then one poll.
    for (int i = 0; i < 60; ++i) DelayMicro(-1);
    EXPECT_EQ(ticks.size(), 3u);  // each second served at the next step
    ticks.clear();
    Start();
    IndicatorTimerOn();
    PollPoint();
    // A single long gap: the clock jumps by three seconds before a poll.
    for (int i = 0; i < 3; ++i) DelayMicro(-1);
    EXPECT_EQ(ticks.size(), 0u);
}

TEST_F(PeriodicEvent, OffDropsTheDueOccurrenceAndOnStartsAFreshCountdown) {
    Start();
    IndicatorTimerOn();
    Wait(990);
    DelayMicro(20000);    // due now, served at the next poll point...
    IndicatorTimerOff();  // ...but switched off first
    Wait(500);
    EXPECT_TRUE(ticks.empty());
    IndicatorTimerOn();
    const uint64_t on_at = ClockMicros();
    Wait(1010);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], on_at + 1000000);
}

TEST_F(PeriodicEvent, NeverReEnteredAndWhatFellDueMeanwhileRunsAfter) {
    Start();
    handler_ms = 1500;
    IndicatorTimerOn();
    Wait(1020);
    // The first run lasts until 2.5 s; the occurrence of 2 s waits for it
    // and runs at the first poll point after it returned.
    ASSERT_GE(ticks.size(), 2u);
    EXPECT_EQ(ticks[0], 1000000u);
    EXPECT_EQ(ticks[1], 2510000u);  // after the step it interrupted
    EXPECT_EQ(deepest, 1);
}

// A backend waiting for input sleeps until the event falls due, so what the
// platform is told must follow the countdown, and say "never" whenever no
// occurrence can come.
TEST_F(PeriodicEvent, ThePlatformKnowsWhenItNextFallsDue) {
    Start();
    EXPECT_EQ(platform::TimerDueMicros(), kNoTimerDue);
    Wait(200);
    IndicatorTimerOn();
    EXPECT_EQ(platform::TimerDueMicros(), 1200000u);
    Wait(1010);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_EQ(platform::TimerDueMicros(), 2200000u);
    // Steps of 65 ms past three seconds: served as one, and the next
    // occurrence is the countdown's, not a second after the serving.
    for (int i = 0; i < 45; ++i) DelayMicro(-1);
    EXPECT_EQ(platform::TimerDueMicros() % 1000000u, 200000u);
    EXPECT_GT(platform::TimerDueMicros(), ClockMicros());
    IndicatorTimerOff();
    EXPECT_EQ(platform::TimerDueMicros(), kNoTimerDue);
    IndicatorTimerOn();
    EXPECT_EQ(platform::TimerDueMicros(), ClockMicros() + 1000000u);
    platform::StopPolling();  // the program's end: no poll point serves it
    EXPECT_EQ(platform::TimerDueMicros(), kNoTimerDue);
}

}  // namespace

// The one-second periodic event and its poll points.
#include <gtest/gtest.h>

#include <vector>

#include "app/periodic_event.h"
#include "platform/program_hooks.h"
#include "platform/system.h"
#include "support/test_support.h"

namespace {

std::vector<uint64_t> ticks;
bool nested_delay = false;

void RecordTick() {
    ticks.push_back(ClockMicros());
    // A handler that itself passes poll points (as the indicator's drawing
    // does) must not be started again inside itself.
    if (nested_delay) DelayMicro(30000), DelayMicro(30000);
}

void Start() {
    testing_support::StartHeadless();
    ResetPeriodicEvent();
    ArmIndicatorTimer();
    SetTickHandlerForTest(RecordTick);
    ticks.clear();
    nested_delay = false;
}

void Wait(int ms) {
    for (int i = 0; i < ms / 10; ++i) DelayMicro(10000);
}

TEST(PeriodicEvent, FirstTickOneSecondAfterOnThenEverySecond) {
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

TEST(PeriodicEvent, ALongStepServesOneOccurrence) {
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

TEST(PeriodicEvent, OffDropsTheDueOccurrenceAndOnStartsAFreshCountdown) {
    Start();
    IndicatorTimerOn();
    Wait(990);
    DelayMicro(20000);  // due now, served at the next poll point...
    IndicatorTimerOff();  // ...but switched off first
    Wait(500);
    EXPECT_TRUE(ticks.empty());
    IndicatorTimerOn();
    const uint64_t on_at = ClockMicros();
    Wait(1010);
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_GE(ticks[0], on_at + 1000000);
}

TEST(PeriodicEvent, NeverReEnteredAndWhatFellDueMeanwhileRunsAfter) {
    Start();
    nested_delay = true;
    IndicatorTimerOn();
    Wait(1000);
    ASSERT_EQ(ticks.size(), 1u);
    // The handler runs 60 ms; a tick that falls due inside it waits.
    Wait(1000);
    EXPECT_EQ(ticks.size(), 2u);
}

}  // namespace

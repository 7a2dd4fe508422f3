// The rests of a read that finds nothing new.
#include <gtest/gtest.h>

#include "host/display/idle_rest.h"

using platform::PointerState;

namespace {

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

}  // namespace

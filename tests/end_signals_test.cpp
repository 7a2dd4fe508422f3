// The end signals' statuses (a run ended by one: tests/frontend_test.cpp).
#include <gtest/gtest.h>

#include <csignal>

#include "host/ending/end_signals.h"

namespace {

TEST(EndSignals, ASignalsStatusIs128PlusItsNumber) {
    EXPECT_EQ(host::SignalExitStatus(SIGHUP), 129);
    EXPECT_EQ(host::SignalExitStatus(SIGINT), 130);
    EXPECT_EQ(host::SignalExitStatus(SIGTERM), 143);
}

}  // namespace

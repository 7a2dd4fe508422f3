// The machine: screenshot names, free memory and the signals' statuses.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/backends/free_memory.h"
#include "host/capture/snapshot.h"
#include "host/ending/end_signals.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using HostQueries = testing_support::InProcessRun;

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

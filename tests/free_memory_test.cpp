// The free memory a backend reports, from the machine's meminfo.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/backends/free_memory.h"
#include "support/test_support.h"

namespace {

// Feeds AvailableMemoryBytes small meminfo files and checks that it takes MemAvailable, not
// MemTotal or MemFree, in bytes, capped at INT32_MAX.
TEST(FreeMemory, MemAvailableInBytesAtMostTheLargestInt32) {
    const std::string dir = testing_support::MakeTempDir();
    // The unnamed stream closes as the statement ends, so the text is on file before the read.
    std::ofstream(dir + "/meminfo") << "MemTotal:  8000000 kB\nMemFree:   100 kB\nMemAvailable:    2048 kB\n";
    EXPECT_EQ(host::AvailableMemoryBytes(dir + "/meminfo"), 2048 * 1024);
    // Times 1024 this is about 1.02e14 bytes, far past INT32_MAX (2147483647).
    std::ofstream(dir + "/huge") << "MemAvailable: 99999999999 kB\n";
    EXPECT_EQ(host::AvailableMemoryBytes(dir + "/huge"), INT32_MAX);
    std::filesystem::remove_all(dir);
}

}  // namespace

// Screenshot names: the moment's name, and a new one when it is taken.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/capture/snapshot.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

TEST(Snapshot, ScreenshotsTakenInOneSecondKeepBoth) {
    const std::string dir = testing_support::MakeTempDir();
    const std::time_t when = 1'700'000'000;
    const std::string first = host::NextScreenshotPath(dir, when);
    EXPECT_EQ(fs::path(first).parent_path(), fs::path(dir));
    EXPECT_EQ(fs::path(first).filename().string().size(), std::string("mk3-YYYYMMDD-HHMMSS.png").size());
    // The first name has to exist on disk before the second call, because both calls get the same
    // second and only a taken name makes them differ.
    std::ofstream(first) << "x";
    const std::string second = host::NextScreenshotPath(dir, when);
    // Cutting 4 characters drops ".png", so a name ending in "HHMMSS.png" becomes one ending in
    // "HHMMSS-2.png".
    EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.png");
    fs::remove_all(dir);
}

}  // namespace

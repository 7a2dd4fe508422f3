// The pointer script's text: moments, comments and the lines refused.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/backends/mouse_script.h"

namespace {

TEST(MouseScript, ParsesMomentsAndRejectsMalformedLinesByNumber) {
    std::vector<host::ScriptedPointer> points;
    std::string error;
    // A byte-order mark, as some editors write, is no part of the first line.
    for (const std::string start : {"", "\xEF\xBB\xBF"}) {
        // A '#' starts a comment after a pointer line too.
        ASSERT_TRUE(host::ParseMouseScript(start + "# comment\n\n100 10 20 1 # press\r\n  50 639 479 0#\n   # x\n",
                                           points, error))
            << error;
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].buttons, 1);
        EXPECT_EQ(points[0].at_us, 100000u);
        EXPECT_EQ(points[1].at_us, 150000u);
        EXPECT_EQ(points[1].x, 639);
    }
    ASSERT_TRUE(
        host::ParseMouseScript("\xEF\xBB\xBF"
                               "100 1 2 0\n",
                               points, error))
        << error;
    EXPECT_EQ(points.size(), 1u);

    const std::pair<const char*, const char*> bad[] = {
        {"10 1 2\n", "line 1"},    {"# ok\n10 1 2 3 4\n", "line 2"}, {"10 640 0 0\n", "line 1"},
        {"10 0 -1 0\n", "line 1"}, {"-5 0 0 0\n", "line 1"},         {"10 0 0 8\n", "line 1"},
        {"1 2 3 x\n", "line 1"},   {"1 2 3 # 0\n", "line 1"},
    };
    for (auto [text, where] : bad) {
        EXPECT_FALSE(host::ParseMouseScript(text, points, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
}

}  // namespace

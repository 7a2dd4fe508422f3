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

// A script's delays may add up to an hour and no more, however they are
// spread over its lines: a short script (or link) cannot keep a run going
// for days.
TEST(MouseScript, RunsAnHourAtMost) {
    std::vector<host::ScriptedPointer> points;
    std::string error;
    std::string hour;
    for (int i = 0; i < 1000; ++i) hour += "3600 1 1 0\n";
    ASSERT_TRUE(host::ParseMouseScript(hour, points, error)) << error;
    EXPECT_EQ(points.back().at_us, host::kMaxScriptLengthMs * 1000);
    EXPECT_FALSE(host::ParseMouseScript(hour + "1 1 1 0\n", points, error));
    EXPECT_EQ(error, "line 1001: the script runs past 60 minutes, the longest a session may be");
    EXPECT_FALSE(host::ParseMouseScript("100000000 1 1 0\n", points, error));
    EXPECT_EQ(error.rfind("line 1: the script runs past", 0), 0u) << error;
}

// A refused line is quoted by its start alone, with nothing in it a
// terminal would act on.
TEST(MouseScript, RefusalsQuoteAShortEscapedStart) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain words", "plain words"},
        {"\x1b]0;PWNED\x07\x1b[2J", "\\x1b]0;PWNED\\x07\\x1b[2J"},
        {"back\\slash \xc2\x9b\xff", "back\\x5cslash \\xc2\\x9b\\xff"},
        {std::string(40, 'x'), std::string(40, 'x')},
        {std::string(41, 'x'), std::string(40, 'x') + "..."},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(host::QuotedExcerpt(text), quoted) << text;

    std::vector<host::ScriptedPointer> points;
    std::string error;
    EXPECT_FALSE(host::ParseMouseScript("1 2 3 \x1b[2J" + std::string(100000, 'x') + "\n", points, error));
    EXPECT_EQ(error, "line 1: expected DELAY_MS X Y BUTTONS: 1 2 3 \\x1b[2J" + std::string(27, 'x') + "...");
}

}  // namespace

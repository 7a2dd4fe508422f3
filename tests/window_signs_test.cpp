// The window's title and its help over the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "host/display/window_keys.h"
#include "host/display/window_signs.h"
#include "host/locale/translate.h"

namespace {

TEST(WindowSigns, TheTitleSaysWhatRunsAndWhatWasJustSaved) {
    const struct Case {
        std::optional<uint64_t> recording_us;
        std::string notice, title;
    } cases[] = {
        {std::nullopt, "", "T"},
        {std::nullopt, "saved a.png", "saved a.png - T"},
        {0, "", "\u25CF REC 0:00 - T"},
        {12'999'999, "", "\u25CF REC 0:12 - T"},
        {61'000'000, "saved a.png", "\u25CF REC 1:01 \u00B7 saved a.png - T"},
        {3'600'000'000, "", "\u25CF REC 60:00 - T"},
    };
    for (const Case& c : cases) EXPECT_EQ(host::WindowTitle("T", c.recording_us, c.notice), c.title);
}

// The help darkens a box in the middle and writes over it; nothing outside
// the box changes, and a window smaller than the help is written within.
TEST(WindowSigns, TheHelpLiesInTheMiddleOfTheWindowAndNowhereElse) {
    for (const auto& [width, height] : {std::pair{1280, 960}, std::pair{700, 480}, std::pair{100, 60}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        // A row longer than the picture, whose tail must stay as it was.
        const int pitch = width + 3;
        std::vector<uint32_t> pixels(static_cast<size_t>(pitch) * height, 0xFFC08040u);
        host::DrawHelpOverlay(pixels.data(), pitch * 4, width, height, 0x00FFFFFFu);
        int ink = 0, dark = 0, x0 = width, x1 = -1, y0 = height, y1 = -1;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < pitch; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * pitch + x];
                if (x >= width) {
                    ASSERT_EQ(p, 0xFFC08040u) << x << "," << y;
                    continue;
                }
                if (p == 0xFFC08040u) continue;
                ASSERT_TRUE(p == 0x00FFFFFFu || p == 0x3F302010u) << std::hex << p;
                (p == 0x00FFFFFFu ? ink : dark)++;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_GT(dark, ink);
        // Centred, to a pixel.
        EXPECT_LE(std::abs(x0 - (width - 1 - x1)), 1);
        EXPECT_LE(std::abs(y0 - (height - 1 - y1)), 1);
    }
    // The lines fit 80 columns of the console font, and 640 x 480 takes
    // them at scale 1.
    for (const std::string& line : host::HelpOverlayLines()) EXPECT_LE(line.size(), 76u) << line;
    EXPECT_LE(host::HelpOverlayLines().size() + 2, 30u);
}

// In Korean (here, with no Korean locale on the machine) the help's words,
// its keys' and the title's signs are the catalogue's, the key names as
// they are; each line still fits the console font's 80 columns, and every
// letter it shows has a glyph. The words are made once a process, so the
// Korean ones are looked at in a process of their own.
TEST(WindowSigns, TheHelpAndTheTitleSpeakKorean) {
    // Started afresh, not forked from a process whose words are made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
            setenv("LANG", "ko_KR.UTF-8", 1);
            host::SetUpLanguage(MK3_LOCALE_DIR);
            const std::vector<std::string>& lines = host::HelpOverlayLines();
            bool ok = lines.front() == "\uD558\uB294 \uBC29\uBC95" &&  // "How to play"
                      host::WindowTitle("T", 12'000'000, host::SavedNotice("a.png")) ==
                          "\u25CF \uB179\uD654 0:12 \u00B7 a.png \uC800\uC7A5\uD568 - T";
            for (const std::string& line : lines) ok = ok && host::DisplayWidth(line) <= 76;
            const std::string keys = lines.back();
            ok = ok && keys.rfind("Esc", 0) == 0 && keys.find("\uB3C4\uC6C0\uB9D0") != std::string::npos;
            // Every line but the blank one has Hangul in it.
            for (const std::string& line : lines) ok = ok && (line.empty() || host::DisplayWidth(line) < line.size());
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace

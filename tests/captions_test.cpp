// The English captions: the table against what whole runs draw, the
// caption a run's events pick, the default from the language, and where
// the caption line goes and what it touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/startup_sequence.h"
#include "host/backends/mouse_script.h"
#include "host/display/captions.h"
#include "host/display/frame_layout.h"
#include "host/display/window_signs.h"
#include "host/ending/exit_status.h"
#include "platform/file_names.h"
#include "platform/program_end.h"
#include "platform/run_events.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using Captions = testing_support::InProcessRun;

// What a run shows to read, measured from its events: the Korean texts it
// draws (an afterword line, drawn in pieces, counts as the line), the
// pictures it puts, and each caption the captions' events made, in turn.
class ShownToRead final : public platform::RunEvents {
public:
    explicit ShownToRead(const host::CaptionBoard& board) : board_(board) {}

    void Event(uint64_t, const std::string&) override { Follow(); }
    void SceneEntered(int, const std::string&, const platform::ScreenState&) override { Follow(); }
    void PollPassed(uint64_t, const platform::ScreenState&) override {}
    void OutputCommitted(const std::string&) override {}
    void TextDrawn(uint64_t, const std::string& text) override {
        if (!line_.empty() && !text.empty() && line_.find(text) != std::string::npos) {
            korean_texts.insert(line_);
        } else if (host::HasHangul(text)) {
            korean_texts.insert(text);
        }
        Follow();
    }
    void DataTextRead(uint64_t, const std::string& text) override {
        if (host::HasHangul(text)) line_ = text;
    }
    void PictureShown(uint64_t, const std::string& name, int frame) override {
        pictures.insert(name + ":" + std::to_string(frame));
        Follow();
    }

    std::set<std::string> korean_texts;  // Johab
    std::set<std::string> pictures;      // "NAME:FRAME"
    std::vector<std::string> captions;   // each change, "" for none

private:
    void Follow() {
        const std::string now = board_.Text();
        if (captions.empty() ? !now.empty() : captions.back() != now) captions.push_back(now);
    }

    const host::CaptionBoard& board_;
    std::string line_;
};

// A whole run of the program in this process, played by a pointer script.
void PlayWhole(const fs::path& script_file, ShownToRead& shown, host::CaptionBoard& board) {
    host::RunOptions options;
    std::string error;
    ASSERT_TRUE(host::ParseMouseScript(testing_support::ReadFile(script_file.string()), options.script, error))
        << script_file << ": " << error;
    host::StackExtras extras;
    extras.headless_deadline_us = (options.script.empty() ? 0 : options.script.back().at_us) + host::kScriptOverrunUs;
    testing_support::StartRun(options, extras, false);
    const std::string data = testing_support::CopyOfData();
    platform::SetDataFolders(data, data);
    host::CaptionEvents events(&shown, board);
    platform::SetRunEvents(&events);
    try {
        StartupSequence();
    } catch (const platform::RunEnd&) {}
    platform::SetRunEvents(nullptr);
}

std::vector<fs::path> SessionFiles() {
    std::vector<fs::path> files = {fs::path(MK3_SOURCE_DIR) / "assets" / "sessions" / "demo.txt"};
    for (const auto& entry : fs::directory_iterator(fs::path(MK3_SOURCE_DIR) / "tests" / "sessions"))
        if (entry.path().extension() == ".txt") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// Every Korean text that the demo and the test sessions draw has its
// caption, and every picture of the table is one that a run shows: the
// table is held to the runs, not to a list of its own.
TEST_F(Captions, TheTableCoversEveryKoreanTextTheRunsDrawAndNamesOnlyPicturesShown) {
    std::set<std::string> texts, pictures;
    for (const fs::path& file : SessionFiles()) {
        SCOPED_TRACE(file.filename().string());
        host::CaptionBoard board;
        ShownToRead shown(board);
        PlayWhole(file, shown, board);
        texts.insert(shown.korean_texts.begin(), shown.korean_texts.end());
        pictures.insert(shown.pictures.begin(), shown.pictures.end());
    }
    // The afterword's eleven lines at least: the sessions reach the end.
    EXPECT_GE(texts.size(), 11u);
    for (const std::string& text : texts)
        EXPECT_NE(host::TextCaption(text), nullptr) << "no caption for " << host::JohabToUtf8(text);
    std::set<std::string> shown_upper;
    for (std::string name : pictures) {
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
        shown_upper.insert(name);
    }
    for (const host::Caption& row : host::CaptionTable()) {
        if (row.picture == nullptr) continue;
        std::string key = row.picture;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
        if (key.find(':') == std::string::npos) key += ":0";
        EXPECT_TRUE(shown_upper.count(key)) << row.picture << " is in the table but no run shows it";
    }
}

// The demo's captions, in the order its events make them: the title's,
// the boards' panels with their stamps between, the afterword's picture and
// then its lines one by one as each is typed, and none once the closing
// text screen is up.
TEST_F(Captions, TheDemosCaptionsFollowItsScreens) {
    host::CaptionBoard board;
    ShownToRead shown(board);
    PlayWhole(fs::path(MK3_SOURCE_DIR) / "assets" / "sessions" / "demo.txt", shown, board);
    const auto english = [](const char* picture) { return std::string(host::PictureCaption(picture, 0)); };
    std::vector<std::string> want = {english("TITLE0.SPR"), "", english("MK3.SPR")};
    for (int k = 1; k <= 5; ++k) want.push_back(host::PictureCaption("BOARD0.SPR", k));
    want.insert(want.end(), {"", english("BOARD1.SPR"), english("BOARD1X.SPR")});
    for (const char* board_file : {"BOARD2.SPR", "BOARD3.SPR", "BOARD4.SPR", "BOARD5.SPR"})
        want.insert(want.end(), {"", english(board_file), english("BOARD2X.SPR")});
    want.insert(want.end(), {"", english("FACES.SPR")});
    for (const host::Caption& row : host::CaptionTable())
        if (row.picture == nullptr) want.push_back(row.english);
    want.push_back("");
    EXPECT_EQ(shown.captions, want);
}

TEST(CaptionsTable, JohabBecomesUtf8AndTheJsonHoldsEveryRow) {
    // 한 is 0xD065 in Johab; a fill code names no syllable.
    EXPECT_EQ(host::JohabToUtf8("a \xD0\x65!"), "a \xED\x95\x9C!");
    EXPECT_EQ(host::JohabToUtf8("\x84\x41"), "\xEF\xBF\xBD");
    EXPECT_EQ(host::JohabToUtf8("\xD0"), "\xEF\xBF\xBD");
    const std::string json = host::CaptionTableJson();
    for (const host::Caption& row : host::CaptionTable()) {
        const std::string pair = std::string("\"") + (row.picture ? row.picture : row.korean) + "\": \"" + row.english;
        EXPECT_NE(json.find(pair), std::string::npos) << pair;
    }
}

TEST(CaptionsTable, AStripsFrameRowComesBeforeItsFilesAndNamesGoWithoutCase) {
    EXPECT_STREQ(host::PictureCaption("board0.spr", 3), "3 Eyes");
    EXPECT_STREQ(host::PictureCaption("Board1x.SPR", 0), host::PictureCaption("BOARD1X.SPR", 0));
    EXPECT_EQ(host::PictureCaption("BOARD0.SPR", 0), nullptr);
    EXPECT_EQ(host::PictureCaption("LOGO.SPR", 0), nullptr);
}

TEST(CaptionsDefault, OffWhereTheLanguageIsKoreanOnElsewhere) {
    const struct Case {
        std::map<std::string, std::string> env;
        bool on;
    } cases[] = {
        {{}, true},
        {{{"LANG", "ko_KR.UTF-8"}}, false},
        {{{"LANG", "ko"}}, false},
        {{{"LANG", "kok_IN"}}, true},
        {{{"LANG", "en_US.UTF-8"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, false},
        {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ko_KR.UTF-8"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "ko:en"}}, false},
        {{{"LANG", "ko_KR.UTF-8"}, {"LANGUAGE", "de:ko"}}, true},
        // In the C locale LANGUAGE is not asked.
        {{{"LANG", "C"}, {"LANGUAGE", "ko"}}, true},
        {{{"LANGUAGE", "ko"}}, true},
        {{{"LANG", "en_US.UTF-8"}, {"MK3_NO_CAPTIONS", "1"}}, false},
    };
    for (const Case& c : cases) {
        const bool on = host::CaptionsOnByDefault([&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        std::string said;
        for (const auto& [name, value] : c.env) said += name + "=" + value + " ";
        EXPECT_EQ(on, c.on) << said;
    }
}

TEST(CaptionLine, LongCaptionsBreakAtSpaces) {
    const struct Case {
        std::string caption;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 10, {}},
        {"Well then....  Have a day.", 80, {"Well then....  Have a day."}},
        {"Well then....  Have a day.", 14, {"Well then....", "Have a day."}},
        {"abcdefghij klm", 4, {"abcd", "efgh", "ij", "klm"}},
        // A syllable is two columns wide and never cut.
        {"\uB2E4\uC2DC \uD558\uAE30 \uB05D", 6, {"\uB2E4\uC2DC", "\uD558\uAE30", "\uB05D"}},
        {"\uAC00\uB098\uB2E4", 3, {"\uAC00", "\uB098", "\uB2E4"}},
    };
    for (const Case& c : cases) EXPECT_EQ(host::CaptionLines(c.caption, c.columns), c.lines) << c.caption;
}

// In the band under the picture where there is room, over its bottom edge
// where there is not, at the picture's whole scale.
TEST(CaptionLine, GoesInTheBandUnderThePictureOrOverItsEdge) {
    const struct Case {
        int width, height, lines;
        host::CaptionPlace place;
    } cases[] = {
        {640, 480, 1, {0, 456, 640, 24, 1, 80, true}},      {640, 504, 1, {0, 468, 640, 24, 1, 80, true}},
        {640, 540, 1, {0, 510, 640, 24, 1, 80, false}},     {640, 540, 2, {0, 470, 640, 40, 1, 80, true}},
        {1280, 1100, 1, {0, 1030, 1280, 48, 2, 80, false}}, {1260, 945, 1, {0, 921, 1260, 24, 1, 157, true}},
        {1600, 960, 1, {160, 912, 1280, 48, 2, 80, true}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(host::CaptionPlaceFor(host::LayoutFor(c.width, c.height), c.lines), c.place)
            << c.width << " x " << c.height << ", " << c.lines << " lines";
}

// Under the picture the line writes the band alone; over it, it darkens
// the strip and writes there, and nothing else of the picture changes.
TEST(CaptionLine, TouchesItsStripAlone) {
    for (const auto& [width, height] : {std::pair{1280, 1100}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const host::FrameLayout layout = host::LayoutFor(width, height);
        std::vector<std::string> lines;
        const host::CaptionPlace place = host::CaptionPlaceOf(layout, "Hair style - pick one", lines);
        std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0x00C08040u);
        host::DrawCaptionLine(pixels.data(), width * 4, layout, "Hair style - pick one", 0x00FFFFA0u);
        int ink = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
                const bool inside =
                    x >= place.left && x < place.left + place.width && y >= place.top && y < place.top + place.height;
                if (!inside) {
                    ASSERT_EQ(p, 0x00C08040u) << x << ", " << y;
                } else if (p == 0x00FFFFA0u) {
                    ++ink;
                } else {
                    ASSERT_EQ(p, place.over_picture ? 0x00604020u : 0x00C08040u) << x << ", " << y;
                }
            }
        EXPECT_GT(ink, 100);
    }
}

// The window's line draws Hangul as the help does, a syllable two columns
// wide, centred on its width; a line of blanks would leave no ink.
TEST(CaptionLine, DrawsHangulInTwoColumnsASyllable) {
    const host::FrameLayout layout = host::LayoutFor(640, 480);
    const auto inked_columns = [&](const std::string& caption) {
        std::vector<uint32_t> pixels(640 * 480, 0);
        host::DrawCaptionLine(pixels.data(), 640 * 4, layout, caption, 0x00FFFFFFu);
        int left = 640, right = -1;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixels[static_cast<size_t>(y) * 640 + x] == 0x00FFFFFFu)
                    left = std::min(left, x), right = std::max(right, x);
        return std::pair{left, right};
    };
    // "다시 하기": four syllables and a space, nine columns.
    const auto [left, right] = inked_columns("\uB2E4\uC2DC \uD558\uAE30");
    ASSERT_GE(right, 0);
    EXPECT_GT(right - left + 1, 8 * 8);
    EXPECT_LE(right - left + 1, 9 * 8);
    EXPECT_LE(std::abs((left + right + 1) - 640), 8 * 2);
}

TEST(CaptionLine, BurntIntoARecordingsPictureOnlyInItsBottomStrip) {
    std::array<std::array<uint8_t, 3>, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = {static_cast<uint8_t>(i * 17), static_cast<uint8_t>(i * 17), 0};
    std::vector<uint8_t> pixels(640 * 480, 12), before = pixels;
    host::BurnCaption(pixels.data(), colours, "Good choice! Looks great!");
    int ink = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const uint8_t p = pixels[y * 640 + x];
            if (y < 456) {
                ASSERT_EQ(p, 12) << x << ", " << y;
            } else if (p == 15) {
                ++ink;
            } else {
                ASSERT_EQ(p, 6) << x << ", " << y;  // the colour nearest half of 12's
            }
        }
    EXPECT_GT(ink, 100);
    host::BurnCaption(before.data(), colours, "");
    EXPECT_EQ(before, std::vector<uint8_t>(640 * 480, 12));
}

}  // namespace

// The window's keys: the chords find their rows, and every list of them is
// the table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/display/window_keys.h"
#include "host/display/window_signs.h"
#include "host/front/options.h"
#include "support/test_support.h"

namespace {

using host::ActionForKey;
using host::Key;
using host::KeyAction;

TEST(WindowKeys, EachChordFindsItsRowAndOnlyItsOwnModifiers) {
    const struct Case {
        Key key;
        bool ctrl, alt;
        KeyAction action;
    } cases[] = {
        {Key::kF12, false, false, KeyAction::kScreenshot},
        {Key::kF12, true, false, KeyAction::kRecord},
        {Key::kF12, false, true, KeyAction::kFastForward},
        {Key::kF12, true, true, KeyAction::kNone},
        {Key::kEnter, false, false, KeyAction::kLeftButton},
        {Key::kEnter, false, true, KeyAction::kFullScreen},
        {Key::kQ, true, false, KeyAction::kEnd},
        {Key::kQ, false, false, KeyAction::kNone},
        {Key::kF4, false, true, KeyAction::kEnd},
        {Key::kF4, false, false, KeyAction::kNone},
        {Key::kArrow, false, false, KeyAction::kMovePointer},
        {Key::kEscape, false, false, KeyAction::kHideHelp},
        {Key::kOther, false, false, KeyAction::kNone},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActionForKey(c.key, c.ctrl, c.alt), c.action)
            << static_cast<int>(c.key) << " ctrl " << c.ctrl << " alt " << c.alt;
    // No chord is in two rows: each key does one thing.
    for (const host::WindowKey& a : host::kWindowKeys)
        for (const host::Chord& chord : a.chords)
            if (chord.key != Key::kNone) {
                EXPECT_EQ(ActionForKey(chord.key, chord.ctrl, chord.alt), a.action) << a.names;
            }
}

TEST(WindowKeys, HelpThePictureAndTheReadmeListTheTable) {
    const std::string help = host::HelpText();
    const std::vector<std::string>& overlay = host::HelpOverlayLines();
    const std::vector<std::string> readme_keys =
        testing_support::ReadmeList("Keys in the window, as `mk3 --help` lists them");
    std::vector<std::string> want;
    for (const host::WindowKey& row : host::kWindowKeys) {
        want.push_back(std::string("- ") + row.names + ": " + row.help);
        EXPECT_NE(help.find("  " + std::string(row.names) + " "), std::string::npos) << row.names;
        bool shown = false;
        for (const std::string& line : overlay)
            shown = shown || (line.rfind(row.names, 0) == 0 && line.find(row.brief) != std::string::npos);
        EXPECT_TRUE(shown) << row.names;
    }
    EXPECT_EQ(readme_keys, want);
}

// The page's help is the table's rows that have the page's words, and the
// README lists the same (the browser test holds the page's help to it);
// every key of those rows is one the page's script acts on.
TEST(WindowKeys, ThePagesListIsTheTablesRowsThePageHas) {
    const std::vector<std::string> readme_keys = testing_support::ReadmeList("The page's help lists the keys");
    std::vector<std::string> want;
    for (const host::WindowKey& row : host::kWindowKeys)
        if (row.page != nullptr) want.push_back(std::string("- ") + row.names + ": " + row.page);
    EXPECT_EQ(readme_keys, want);

    // The page's script is the modules of host/web/page/.
    std::string script;
    for (const auto& entry : std::filesystem::directory_iterator(MK3_SOURCE_DIR "/host/web/page"))
        if (entry.path().extension() == ".js") script += testing_support::ReadFile(entry.path().string());
    // How the page's script names each key (a table of the arrows, the
    // others compared with the event's key).
    const auto handled = [](Key key) {
        switch (key) {
            case Key::kArrow: return "ArrowLeft:";
            case Key::kSpace: return "' '";
            case Key::kEnter: return "'Enter'";
            case Key::kEscape: return "'Escape'";
            case Key::kF11: return "'F11'";
            case Key::kF12: return "'F12'";
            default: return "no such key in the page";
        }
    };
    for (const host::WindowKey& row : host::kWindowKeys)
        for (const host::Chord& chord : row.chords)
            if (row.page != nullptr && chord.key != Key::kNone) {
                EXPECT_NE(script.find(handled(chord.key)), std::string::npos) << row.names;
            }
}

}  // namespace

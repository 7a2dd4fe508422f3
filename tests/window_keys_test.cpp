// The window's keys: the chords find their rows, the rows act as their keys
// go down and up, and every list of them is the table's.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/display/window_keys.h"
#include "host/display/window_signs.h"
#include "host/front/options.h"
#include "support/test_support.h"

namespace {

using host::Key;
using host::KeyEvent;

// A display that writes down what the keys had it do.
class ActionLog final : public host::KeyActions {
public:
    std::string log;

private:
    void Say(const std::string& what) { log += (log.empty() ? "" : " ") + what; }
    void MovePointer(int dx, int dy) override { Say("move" + std::to_string(dx) + "," + std::to_string(dy)); }
    void LeftButton(bool down) override { Say(down ? "button" : "release"); }
    void HoldFastForward(bool held) override { Say(held ? "ff" : "ff-off"); }
    void ToggleFullscreen() override { Say("fullscreen"); }
    void SaveScreenshot() override { Say("screenshot"); }
    void ToggleRecording() override { Say("record"); }
    void RequestClose() override { Say("close"); }
    void ToggleHelp() override { Say("help"); }
    void HideHelp() override { Say("hide-help"); }
    void OpenPasted() override { Say("paste"); }
    void CopyShareLink() override { Say("link"); }
    void ToggleCaptions() override { Say("captions"); }
};

// A key's events in a case: down, up, a repeat, with the modifiers held.
KeyEvent Down(Key key, bool ctrl = false, bool alt = false, bool shift = false) {
    return {key, true, false, shift, ctrl, alt};
}
KeyEvent Up(Key key, bool ctrl = false, bool alt = false) { return {key, false, false, false, ctrl, alt}; }
KeyEvent Repeat(Key key, bool ctrl = false, bool alt = false) { return {key, true, true, false, ctrl, alt}; }

constexpr bool kCtrl = true;
constexpr bool kAlt = true;

TEST(WindowKeys, EachKeyDoesWhatItsRowSaysAsItGoesDownAndUp) {
    const struct Case {
        const char* what;
        std::vector<KeyEvent> events;
        const char* log;
        // Down when the window got the keyboard, before the events.
        std::vector<Key> down_at_focus = {};
    } cases[] = {
        {"F12 alone and with its modifiers",
         {Down(Key::kF12), Up(Key::kF12), Down(Key::kF12, kCtrl), Up(Key::kF12, kCtrl), Down(Key::kF12, kCtrl, kAlt),
          Up(Key::kF12, kCtrl, kAlt)},
         "screenshot record"},
        {"PrintScreen", {Down(Key::kPrintScreen), Repeat(Key::kPrintScreen), Up(Key::kPrintScreen)}, "screenshot"},
        {"Enter is the button, Alt+Enter full screen",
         {Down(Key::kEnter), Repeat(Key::kEnter), Up(Key::kEnter), Down(Key::kEnter, false, kAlt),
          Up(Key::kEnter, false, kAlt)},
         "button release fullscreen"},
        {"Space is the button", {Down(Key::kSpace), Up(Key::kSpace)}, "button release"},
        {"the button's release is found by the chord of its moment",
         {Down(Key::kSpace), Up(Key::kSpace, kCtrl)},
         "button"},
        {"F11, with repeats", {Down(Key::kF11), Repeat(Key::kF11), Up(Key::kF11)}, "fullscreen"},
        {"Ctrl+Q and Alt+F4 end, Q and F4 do not",
         {Down(Key::kQ, kCtrl), Down(Key::kF4, false, kAlt), Down(Key::kQ), Down(Key::kF4)},
         "close close"},
        {"C switches the captions, Ctrl+C does not",
         {Down(Key::kC), Repeat(Key::kC), Up(Key::kC), Down(Key::kC, kCtrl)},
         "captions"},
        {"F1 and Esc", {Down(Key::kF1), Up(Key::kF1), Down(Key::kEscape), Down(Key::kEscape, kCtrl)}, "help hide-help"},
        {"the arrows step 8 pixels, and again at each repeat",
         {Down(Key::kLeft), Repeat(Key::kLeft), Up(Key::kLeft), Down(Key::kRight), Down(Key::kUp), Down(Key::kDown)},
         "move-8,0 move-8,0 move8,0 move0,-8 move0,8"},
        {"Shift makes an arrow's step 1, Ctrl or Alt makes it nothing",
         {Down(Key::kDown, false, false, true), Down(Key::kLeft, kCtrl), Down(Key::kLeft, false, kAlt)},
         "move0,1"},
        {"fast-forward lasts until F12 comes up, Alt let go first",
         {Down(Key::kF12, false, kAlt), Repeat(Key::kF12), Up(Key::kF12), Down(Key::kF12)},
         "ff ff ff-off screenshot"},
        {"while F12 holds fast-forward, Ctrl+F12 does not record",
         {Down(Key::kF12, false, kAlt), Down(Key::kF12, kCtrl), Up(Key::kF12, kCtrl)},
         "ff ff ff-off"},
        {"a repeat of Alt+F12 starts nothing (the key went down elsewhere)",
         {Repeat(Key::kF12, false, kAlt), Up(Key::kF12, false, kAlt)},
         ""},
        {"other keys hold nothing up",
         {Down(Key::kF12, false, kAlt), Down(Key::kSpace), Up(Key::kF12)},
         "ff button ff-off"},
        {"keys no row has", {Down(Key::kNone), Up(Key::kNone), Down(Key::kArrows)}, ""},
        // X repeats a held key with presses of its own: the first one the
        // window sees looks new.
        {"Ctrl+Q held before the window had the keyboard ends nothing until Q goes down again",
         {Down(Key::kQ, kCtrl), Repeat(Key::kQ, kCtrl), Up(Key::kQ, kCtrl), Down(Key::kQ, kCtrl)},
         "close",
         {Key::kQ}},
        {"a button held before is neither pressed nor let go, the other keys act",
         {Down(Key::kSpace), Down(Key::kF1), Up(Key::kSpace), Down(Key::kSpace)},
         "help button",
         {Key::kSpace, Key::kNone}},
        {"a key held before comes up and is pressed as any other",
         {Up(Key::kF12), Down(Key::kF12, false, kAlt), Repeat(Key::kF12), Up(Key::kF12)},
         "ff ff ff-off",
         {Key::kF12}},
    };
    for (const Case& c : cases) {
        ActionLog actions;
        host::KeyDispatch keys(actions);
        keys.DownAtFocus(c.down_at_focus);
        for (const KeyEvent& event : c.events) keys.Handle(event);
        EXPECT_EQ(actions.log, c.log) << c.what;
    }
}

// The window losing the keyboard, or closing, lets go of fast-forward: the
// key's release will never come.
TEST(WindowKeys, LettingGoEndsWhatAHeldKeyHoldsAndNothingElse) {
    ActionLog actions;
    host::KeyDispatch keys(actions);
    keys.LetGo();
    keys.Handle(Down(Key::kSpace));
    keys.LetGo();
    keys.Handle(Down(Key::kF12, false, kAlt));
    keys.LetGo();
    keys.LetGo();
    // F12 is the screenshot's again, once it comes up and goes down.
    keys.Handle(Up(Key::kF12));
    keys.Handle(Down(Key::kF12));
    // The keyboard got back with F12 down lets go of its fast-forward too.
    keys.Handle(Up(Key::kF12));
    keys.Handle(Down(Key::kF12, false, kAlt));
    const Key f12[] = {Key::kF12};
    keys.DownAtFocus(f12);
    keys.Handle(Up(Key::kF12));
    EXPECT_EQ(actions.log, "button ff ff-off screenshot ff ff-off");
}

TEST(WindowKeys, NoChordIsInTwoRowsAndTheNamesAreTheChords) {
    for (const host::WindowKey& row : host::WindowKeys())
        for (const host::Chord& chord : row.chords) {
            const Key key = chord.key == Key::kArrows ? Key::kUp : chord.key;
            EXPECT_EQ(host::RowForKey(key, chord.ctrl, chord.alt), &row) << host::KeyNames(row);
        }
    EXPECT_EQ(host::RecordingKeyNames(), "Ctrl+F12");
}

// The manual's lists are written by hand: they hold the names and words the
// table makes, figures and all.
TEST(WindowKeys, HelpThePictureAndTheManualListTheTable) {
    const std::string help = host::HelpText();
    const std::vector<std::string>& overlay = host::HelpOverlayLines();
    const std::vector<std::string> manual_keys =
        testing_support::ManualList("Keys in the window, as `mk3 --help` lists them");
    std::vector<std::string> want;
    for (const host::WindowKey& row : host::WindowKeys()) {
        const std::string names = host::KeyNames(row);
        want.push_back("- " + names + ": " + row.help);
        EXPECT_NE(help.find("  " + names + " "), std::string::npos) << names;
        bool shown = false;
        for (const std::string& line : overlay)
            shown = shown || (line.rfind(names, 0) == 0 && line.find(row.brief) != std::string::npos);
        EXPECT_TRUE(shown) << names;
    }
    EXPECT_EQ(manual_keys, want);
}

// The page's help is the table's rows that have the page's words, and the
// manual lists the same (the browser test holds the page's help to it);
// every key of those rows is one the page's script acts on.
TEST(WindowKeys, ThePagesListIsTheTablesRowsThePageHas) {
    const std::vector<std::string> manual_keys = testing_support::ManualList("The page's help lists the keys");
    std::vector<std::string> want;
    for (const host::WindowKey& row : host::WindowKeys())
        if (!row.page.empty()) want.push_back("- " + host::KeyNames(row) + ": " + row.page);
    EXPECT_EQ(manual_keys, want);

    // The page's script is the modules of host/web/page/.
    std::string script;
    for (const auto& entry : std::filesystem::directory_iterator(MK3_SOURCE_DIR "/host/web/page"))
        if (entry.path().extension() == ".js") script += testing_support::ReadFile(entry.path().string());
    // How the page's script names each key (a table of the arrows, the
    // others compared with the event's key).
    const auto handled = [](Key key) {
        switch (key) {
            case Key::kArrows: return "ArrowLeft:";
            case Key::kSpace: return "' '";
            case Key::kEnter: return "'Enter'";
            case Key::kEscape: return "'Escape'";
            case Key::kF11: return "'F11'";
            case Key::kF12: return "'F12'";
            default: return "no such key in the page";
        }
    };
    for (const host::WindowKey& row : host::WindowKeys())
        for (const host::Chord& chord : row.chords)
            if (!row.page.empty()) {
                EXPECT_NE(script.find(handled(chord.key)), std::string::npos) << host::KeyNames(row);
            }
}

}  // namespace

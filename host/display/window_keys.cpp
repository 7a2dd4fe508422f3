/*
 * Builds one table of key rows and answers everything from it: finding a key's row, writing the
 * lists of keys and acting on key events. The table is made once, at first use, and never changes,
 * so the row pointers that RowForKey returns and KeyDispatch keeps stay valid. An event passes
 * three stages in KeyDispatch::Handle: keys already down at focus are swallowed, a held row gets
 * its own key's events, and the rest are looked up by chord and filtered by the row's timing. What
 * passes reaches the display through KeyActions.
 */
#include "host/display/window_keys.h"

#include <algorithm>
#include <cstdio>

#include "host/display/display_backend.h"
#include "host/locale/translate.h"

namespace host {

namespace {

// A step the way the arrow points.
void MovePointer(KeyActions& actions, const KeyEvent& event) {
    const int step = event.shift ? kFinePointerStep : kPointerStep;
    // Frame y grows downwards, so Up is negative: Shift with Up gives (0, -1), Right alone gives
    // (8, 0).
    const int dx = event.key == Key::kLeft ? -step : event.key == Key::kRight ? step : 0;
    const int dy = event.key == Key::kUp ? -step : event.key == Key::kDown ? step : 0;
    actions.MovePointer(dx, dy);
}

// A row that has the display do one thing, whatever the key.
template <void (KeyActions::*kDeed)()>
void Do(KeyActions& actions, const KeyEvent&) {
    (actions.*kDeed)();
}

// The words take their figures from the constants the keys act by.
std::vector<WindowKey> MakeRows() {
    // A row lists its chords, timing and action, then its help, brief and page texts in that
    // order. Lookup takes the first match, so two rows must not share a chord; Enter and Alt+Enter
    // differ only in the Alt flag.
    const std::string move = Format(_("move the pointer %d pixels (%d with Shift)"), kPointerStep, kFinePointerStep);
    return {
        {{{Key::kArrows}}, KeyTiming::kRepeat, MovePointer, move, move, move},
        {{{Key::kSpace}, {Key::kEnter}},
         KeyTiming::kDownAndUp,
         [](KeyActions& actions, const KeyEvent& event) { actions.LeftButton(event.down); },
         _("the left mouse button"),
         _("the left mouse button"),
         _("the left mouse button")},
        // Held until F12 comes up, whether Alt is let go first or not.
        {{{Key::kF12, false, true}},
         KeyTiming::kHeld,
         [](KeyActions& actions, const KeyEvent& event) { actions.HoldFastForward(event.down); },
         Format(_("fast-forward: pauses and drawing %d times faster"), kFastForwardFactor),
         _("fast-forward"),
         Format(_("fast-forward, as the bar's button does: the pauses go %d times faster"), kFastForwardFactor)},
        {{{Key::kF11}, {Key::kEnter, false, true}},
         KeyTiming::kPress,
         Do<&KeyActions::ToggleFullscreen>,
         _("full screen, and back"),
         _("full screen, and back"),
         _("full screen, and back")},
        {{{Key::kF12}, {Key::kPrintScreen}},
         KeyTiming::kPress,
         Do<&KeyActions::SaveScreenshot>,
         _("save the picture shown as mk3-YYYYMMDD-HHMMSS.png where FACE.DAT goes"),
         _("save the picture shown (a PNG)"),
         ""},
        {{{Key::kF12, true, false}},
         KeyTiming::kPress,
         Do<&KeyActions::ToggleRecording>,
         _("start recording what the window shows into mk3-YYYYMMDD-HHMMSS.webm where FACE.DAT goes; again to stop "
           "(the end of the program stops it too)"),
         _("start or stop recording the window (a WebM)"),
         ""},
        // A window manager turns Alt+F4 into a close itself; without one,
        // and for Ctrl+Q everywhere, the window does.
        {{{Key::kQ, true, false}, {Key::kF4, false, true}},
         KeyTiming::kPress,
         Do<&KeyActions::RequestClose>,
         _("end the program, as the close button does (Ctrl+C in its terminal too)"),
         _("end the program"),
         ""},
        {{{Key::kV, true, false}},
         KeyTiming::kPress,
         Do<&KeyActions::OpenPasted>,
         _("play the session of the link or file pasted (a file dropped on the window too), from the start"),
         _("play a pasted link or file"),
         ""},
        {{{Key::kL, true, false}},
         KeyTiming::kPress,
         Do<&KeyActions::CopyShareLink>,
         _("copy the link of the session playing (a script's, a link's or the demo's), else of the last kept one "
           "(last-session.txt), to the clipboard"),
         _("copy the session's link"),
         ""},
        {{{Key::kC}},
         KeyTiming::kPress,
         Do<&KeyActions::ToggleCaptions>,
         _("show or hide the English captions of the Korean texts under the picture"),
         _("English captions on or off"),
         ""},
        {{{Key::kF1}},
         KeyTiming::kPress,
         Do<&KeyActions::ToggleHelp>,
         _("show the keys and how to play over the picture, or hide them"),
         _("show or hide this help"),
         ""},
        {{{Key::kEscape}},
         KeyTiming::kPress,
         Do<&KeyActions::HideHelp>,
         _("hide the help over the picture"),
         _("hide this help"),
         _("close this help")},
    };
}

const std::vector<WindowKey>& Rows() {
    static const std::vector<WindowKey> rows = MakeRows();
    return rows;
}

const char* KeyName(Key key) {
    switch (key) {
        case Key::kLeft: return "Left";
        case Key::kRight: return "Right";
        case Key::kUp: return "Up";
        case Key::kDown: return "Down";
        case Key::kArrows: return _("arrow keys");
        case Key::kSpace: return "Space";
        case Key::kEnter: return "Enter";
        case Key::kEscape: return "Esc";
        case Key::kF1: return "F1";
        case Key::kF4: return "F4";
        case Key::kF11: return "F11";
        case Key::kF12: return "F12";
        case Key::kPrintScreen: return "PrintScreen";
        case Key::kQ: return "Q";
        case Key::kC: return "C";
        case Key::kV: return "V";
        case Key::kL: return "L";
        case Key::kNone: break;
    }
    return "";
}

// Ctrl and Alt must match exactly, so Ctrl+Left does not find the arrow row. Shift is not asked
// for, so Shift+Left does.
bool Makes(const Chord& chord, Key key, bool ctrl, bool alt) {
    const bool arrow = key == Key::kLeft || key == Key::kRight || key == Key::kUp || key == Key::kDown;
    return (chord.key == Key::kArrows ? arrow : chord.key == key) && chord.ctrl == ctrl && chord.alt == alt;
}

}  // namespace

std::span<const WindowKey> WindowKeys() { return Rows(); }

std::string KeyNames(const WindowKey& row) {
    std::string names;
    for (const Chord& chord : row.chords) {
        if (!names.empty()) names += ", ";
        names += std::string(chord.ctrl ? "Ctrl+" : "") + (chord.alt ? "Alt+" : "") + KeyName(chord.key);
    }
    return row.timing == KeyTiming::kHeld ? names + _(" (held)") : names;
}

const WindowKey* RowForKey(Key key, bool ctrl, bool alt) {
    if (key == Key::kNone) return nullptr;
    for (const WindowKey& row : Rows())
        for (const Chord& chord : row.chords)
            if (Makes(chord, key, ctrl, alt)) return &row;
    return nullptr;
}

// Finds the row by its action instead of its chord, so the message stays right when the keys in
// the table change. The comparison works because each instantiation of Do is a function with an
// address of its own.
std::string RecordingKeyNames() {
    for (const WindowKey& row : Rows())
        if (row.act == Do<&KeyActions::ToggleRecording>) return KeyNames(row);
    return "";
}

void KeyDispatch::Handle(const KeyEvent& event) {
    // A key down since before focus is swallowed ahead of any lookup; its release takes it off the
    // list, so the next press acts.
    if (const auto before = std::find(down_before_.begin(), down_before_.end(), event.key);
        before != down_before_.end()) {
        if (!event.down) down_before_.erase(before);
        return;
    }
    // Matched by key alone, ahead of the chord lookup: if Alt comes up before F12, the release of
    // F12 would otherwise find the plain F12 row, which ignores releases, and fast-forward would
    // stay on. Repeats reach the action too, as further calls with down true.
    if (held_ != nullptr && event.key == held_key_) {
        held_->act(actions_, event);
        if (!event.down) held_ = nullptr;
        return;
    }
    const WindowKey* row = RowForKey(event.key, event.ctrl, event.alt);
    if (row == nullptr) return;
    const bool press = event.down && !event.repeat;
    switch (row->timing) {
        case KeyTiming::kPress:
            if (press) row->act(actions_, event);
            break;
        case KeyTiming::kRepeat:
            if (event.down) row->act(actions_, event);
            break;
        // Repeats are dropped so that holding Space is one button press, not many.
        case KeyTiming::kDownAndUp:
            if (!event.repeat) row->act(actions_, event);
            break;
        case KeyTiming::kHeld:
            if (!press) break;
            // There is one slot for a held row, enough while the table has a single kHeld row.
            held_ = row;
            held_key_ = event.key;
            row->act(actions_, event);
            break;
    }
}

void KeyDispatch::LetGo() {
    if (held_ == nullptr) return;
    const WindowKey* row = held_;
    // Cleared before the action runs, so a nested LetGo finds nothing held and the release is sent
    // once. The event is made up here with down false, as the real one may never arrive.
    held_ = nullptr;
    row->act(actions_, KeyEvent{held_key_, false});
}

void KeyDispatch::DownAtFocus(std::span<const Key> keys) {
    // Runs first, since a held key that is also in keys would have its release swallowed by the
    // list, and its row would never be let go.
    LetGo();
    down_before_.clear();
    // kNone stands for many keys at once, so one key's release could not be told from another's.
    for (const Key key : keys)
        if (key != Key::kNone) down_before_.push_back(key);
}

std::string WindowKeysHelp() {
    std::string out;
    for (const WindowKey& row : Rows()) {
        out += "  " + PadTo(KeyNames(row), 27) + row.help + "\n";
    }
    return out;
}

// Rows with an empty page text are left out, so Ctrl+Q has no line, while the full screen row
// gives "F11, Alt+Enter", a tab and its page text.
std::string PageKeysList() {
    std::string out;
    for (const WindowKey& row : Rows())
        if (!row.page.empty()) out += KeyNames(row) + "\t" + row.page + "\n";
    return out;
}

}  // namespace host

// The window's keys, in one table: the window acts on a key by the row its
// chord finds, and --help (so the man page), the help over the picture and
// the manual's list are written from the same rows. The browser page's help
// lists the rows the page has as well, in the page's own words.
#pragma once
#include <array>
#include <string>

namespace host {

// The keys the window knows, apart from how a toolkit names them.
enum class Key { kNone, kArrow, kSpace, kEnter, kEscape, kF1, kF4, kF11, kF12, kPrintScreen, kQ, kOther };

enum class KeyAction {
    kNone,
    kMovePointer,  // 8 pixels, 1 with Shift
    kLeftButton,   // down and up as the key goes
    kFastForward,  // while the key is held
    kFullScreen,
    kScreenshot,
    kRecord,
    kEnd,
    kHelp,      // shows the help over the picture, or hides it
    kHideHelp,  // hides it
};

// A key with Ctrl and Alt down or not (Shift plays no part in finding the
// row; it makes an arrow's step short).
struct Chord {
    Key key = Key::kNone;
    bool ctrl = false;
    bool alt = false;
};

struct WindowKey {
    KeyAction action;
    std::array<Chord, 2> chords;  // the second kNone where one is enough
    const char* names;            // as the lists write the chords
    const char* help;             // what it does, for --help and the manual
    const char* brief;            // the same for the help over the picture
    // The same for the page's help; nullptr where the page has no such key
    // (the browser keeps F12, Ctrl+Q and F1 for itself, and the page has
    // buttons for them instead).
    const char* page;
};

inline constexpr std::array<WindowKey, 9> kWindowKeys = {{
    {KeyAction::kMovePointer,
     {{{Key::kArrow}}},
     "arrow keys",
     "move the pointer 8 pixels (1 with Shift)",
     "move the pointer 8 pixels (1 with Shift)",
     "move the pointer 8 pixels (1 with Shift)"},
    {KeyAction::kLeftButton,
     {{{Key::kSpace}, {Key::kEnter}}},
     "Space, Enter",
     "the left mouse button",
     "the left mouse button",
     "the left mouse button"},
    {KeyAction::kFastForward,
     {{{Key::kF12, false, true}}},
     "Alt+F12 (held)",
     "fast-forward: pauses and drawing 8 times faster",
     "fast-forward",
     "fast-forward, as the bar's button does: the pauses go 8 times faster"},
    {KeyAction::kFullScreen,
     {{{Key::kF11}, {Key::kEnter, false, true}}},
     "F11, Alt+Enter",
     "full screen, and back",
     "full screen, and back",
     "full screen, and back"},
    {KeyAction::kScreenshot,
     {{{Key::kF12}, {Key::kPrintScreen}}},
     "F12, PrintScreen",
     "save the picture shown as mk3-YYYYMMDD-HHMMSS.png where FACE.DAT goes",
     "save the picture shown (a PNG)",
     nullptr},
    {KeyAction::kRecord,
     {{{Key::kF12, true, false}}},
     "Ctrl+F12",
     "start recording what the window shows into mk3-YYYYMMDD-HHMMSS.webm where FACE.DAT goes; again to stop (the "
     "end of the program stops it too)",
     "start or stop recording the window (a WebM)",
     nullptr},
    {KeyAction::kEnd,
     {{{Key::kQ, true, false}, {Key::kF4, false, true}}},
     "Ctrl+Q, Alt+F4",
     "end the program, as the close button does (Ctrl+C in its terminal too)",
     "end the program",
     nullptr},
    {KeyAction::kHelp,
     {{{Key::kF1}}},
     "F1",
     "show the keys and how to play over the picture, or hide them",
     "show or hide this help",
     nullptr},
    {KeyAction::kHideHelp,
     {{{Key::kEscape}}},
     "Esc",
     "hide the help over the picture",
     "hide this help",
     "close this help"},
}};

// What the key does with Ctrl and Alt as they are: the action of the row
// one of whose chords it makes, or kNone.
KeyAction ActionForKey(Key key, bool ctrl, bool alt);

// The table as --help lists it: a line a row, the names padded to a column.
std::string WindowKeysHelp();

// The rows the page has, as its help lists them: "names<TAB>page" a line,
// in the table's order.
std::string PageKeysList();

}  // namespace host

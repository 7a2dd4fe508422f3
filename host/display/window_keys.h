// The window's keys, in one table: a row for a key (or for the keys that do
// the same), with the chords that find it, when it acts and what it does.
// The window's display thread hands every key going down or up to a
// KeyDispatch, which finds the row and acts through the display's
// KeyActions. --help (so the man page), the help over the picture and the
// manual's list are written from the same rows, their names made from the
// chords. The browser page's help lists the rows the page has as well, in
// the page's own words.
#pragma once
#include <span>
#include <string>
#include <vector>

namespace host {

// The keys the window knows, apart from how a toolkit names them; kNone is
// every other key. kArrows is for a chord only: any of the four arrows.
enum class Key {
    kNone,
    kLeft,
    kRight,
    kUp,
    kDown,
    kArrows,
    kSpace,
    kEnter,
    kEscape,
    kF1,
    kF4,
    kF11,
    kF12,
    kPrintScreen,
    kQ,
    kC,
    kV,
    kL
};

// How far an arrow moves the pointer, in frame pixels, and with Shift.
inline constexpr int kPointerStep = 8;
inline constexpr int kFinePointerStep = 1;

// A key going down or up, as the display saw it.
struct KeyEvent {
    Key key = Key::kNone;
    bool down = true;     // false as it comes up
    bool repeat = false;  // the toolkit's repeat while the key stays down
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// What the keys do, as a display does it.
class KeyActions {
public:
    virtual ~KeyActions() = default;
    // By frame pixels; the display keeps the pointer on the frame.
    virtual void MovePointer(int dx, int dy) = 0;
    virtual void LeftButton(bool down) = 0;
    virtual void HoldFastForward(bool held) = 0;
    virtual void ToggleFullscreen() = 0;
    virtual void SaveScreenshot() = 0;
    virtual void ToggleRecording() = 0;
    // As the window's close button does.
    virtual void RequestClose() = 0;
    // The help over the picture: shown or hidden, and hidden.
    virtual void ToggleHelp() = 0;
    // Plays the session of the file or link on the clipboard, from the
    // program's start.
    virtual void OpenPasted() = 0;
    // Puts the link of the last kept session on the clipboard.
    virtual void CopyShareLink() = 0;
    virtual void HideHelp() = 0;
    // The English caption line under the picture: shown or hidden.
    virtual void ToggleCaptions() = 0;
};

// A key with Ctrl and Alt down or not (Shift plays no part in finding the
// row; it makes an arrow's step short).
struct Chord {
    Key key = Key::kNone;
    bool ctrl = false;
    bool alt = false;
};

// When a row acts, as its key goes down and comes up.
enum class KeyTiming {
    kPress,      // as the key goes down
    kRepeat,     // as it goes down, and again at each repeat
    kDownAndUp,  // as it goes down and as it comes up, each found by its chord
    // From the chord going down until that key comes up, whatever the
    // modifiers do meanwhile; the list says "(held)".
    kHeld,
};

struct WindowKey {
    std::vector<Chord> chords;
    KeyTiming timing;
    // What the row does, told how its key went.
    void (*act)(KeyActions& actions, const KeyEvent& event);
    std::string help;   // what it does, for --help and the manual
    std::string brief;  // the same for the help over the picture
    // The same for the page's help; empty where the page has no such key
    // (the browser keeps F12, Ctrl+Q and F1 for itself, and the page has
    // buttons for them instead).
    std::string page;
};

// The rows, in the order every list shows them.
std::span<const WindowKey> WindowKeys();

// A row's chords as the lists write them: "Ctrl+Q, Alt+F4", "Alt+F12 (held)".
std::string KeyNames(const WindowKey& row);

// The row one of whose chords a key makes with Ctrl and Alt as they are,
// or nullptr.
const WindowKey* RowForKey(Key key, bool ctrl, bool alt);

// The names of the keys that start and stop a recording, for the message
// that says how to stop it.
std::string RecordingKeyNames();

// Follows the keys as they go down and up, and does what their rows say.
// Keys no row has do nothing: the program reads no keyboard.
class KeyDispatch {
public:
    explicit KeyDispatch(KeyActions& actions) : actions_(actions) {}
    void Handle(const KeyEvent& event);
    // The key a held row waits for will come up elsewhere (the window lost
    // the keyboard, or it closes): the row lets go now.
    void LetGo();
    // The window has just got the keyboard, and these keys are down: they
    // went down before it had it (held in another window, or held while
    // the program started), so they do nothing, repeats included, until
    // they have come up. Only a press that begins in the window acts. What
    // a held row held is let go.
    void DownAtFocus(std::span<const Key> keys);

private:
    KeyActions& actions_;
    std::vector<Key> down_before_;     // keys down when the window got the keyboard, not yet up
    const WindowKey* held_ = nullptr;  // a kHeld row whose key is down
    Key held_key_ = Key::kNone;
};

// The table as --help lists it: a line a row, the names padded to a column.
std::string WindowKeysHelp();

// The rows the page has, as its help lists them: "names<TAB>page" a line,
// in the table's order.
std::string PageKeysList();

}  // namespace host

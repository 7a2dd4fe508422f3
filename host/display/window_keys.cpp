#include "host/display/window_keys.h"

#include <cstdio>

namespace host {

KeyAction ActionForKey(Key key, bool ctrl, bool alt) {
    if (key == Key::kNone || key == Key::kOther) return KeyAction::kNone;
    for (const WindowKey& row : kWindowKeys)
        for (const Chord& chord : row.chords)
            if (chord.key == key && chord.ctrl == ctrl && chord.alt == alt) return row.action;
    return KeyAction::kNone;
}

std::string WindowKeysHelp() {
    std::string out;
    for (const WindowKey& row : kWindowKeys) {
        char names[32];
        std::snprintf(names, sizeof names, "  %-26s ", row.names);
        out += names + std::string(row.help) + "\n";
    }
    return out;
}

std::string PageKeysList() {
    std::string out;
    for (const WindowKey& row : kWindowKeys)
        if (row.page != nullptr) out += std::string(row.names) + "\t" + row.page + "\n";
    return out;
}

}  // namespace host

// Pointer scripts: "DELAY_MS X Y BUTTONS" per line, each delay counted from
// the line before; "#" starts a comment, on a line of its own or after a
// pointer line. A UTF-8 byte-order mark at the start is passed over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host {

struct ScriptedPointer {
    uint64_t at_us;  // moment from program start
    int16_t x;
    int16_t y;
    int16_t buttons;
};

// Parses a script; on a malformed line returns false with error naming it.
// A script of comments and blank lines alone parses to no moments.
bool ParseMouseScript(const std::string& text, std::vector<ScriptedPointer>& out, std::string& error);

}  // namespace host

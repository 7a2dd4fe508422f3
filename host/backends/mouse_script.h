// Pointer scripts: "DELAY_MS X Y BUTTONS" per line, each delay counted from
// the line before; "#" starts a comment, on a line of its own or after a
// pointer line. A UTF-8 byte-order mark at the start is passed over.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct ScriptedPointer {
    uint64_t at_us;  // moment from program start
    int16_t x;
    int16_t y;
    int16_t buttons;
};

// The longest a script may run, its delays added up: an hour, far longer
// than any session played, so that a short script or link cannot keep a
// run going for days.
inline constexpr uint64_t kMaxScriptLengthMs = 3600000;
// The most bytes a script file is read to (a link's text has the same cap,
// kShareLinkMaxText): far more than an hour of pointer lines.
inline constexpr size_t kMaxScriptBytes = 8u << 20;

// Parses a script; on a malformed line returns false with error naming it
// (quoting its start, QuotedExcerpt), and so on a script that runs past
// kMaxScriptLengthMs. A script of comments and blank lines alone parses to
// no moments.
bool ParseMouseScript(const std::string& text, std::vector<ScriptedPointer>& out, std::string& error);

// A line of someone else's text as a message may quote it: its start, at
// most 40 characters once each control byte, backslash and byte past ASCII
// is written as \xNN, and "..." after a line cut short. Quoted so, a line cannot move a terminal's
// cursor, set its title or fill a screen.
std::string QuotedExcerpt(std::string_view text);

}  // namespace host

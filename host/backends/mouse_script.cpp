/*
 * Turns script text into pointer states at absolute moments, adding up the delays line by line,
 * and stops at the first bad line with a message that quotes it through QuotedExcerpt. The states
 * read before that line stay in the output, so the return value decides whether they count.
 */
#include "host/backends/mouse_script.h"

#include <sstream>
#include <string_view>
#include "host/locale/translate.h"

namespace host {

std::string QuotedExcerpt(std::string_view text) {
    constexpr size_t kMost = 40;
    std::string out;
    for (const char byte : text) {
        const unsigned char c = static_cast<unsigned char>(byte);
        std::string piece(1, byte);
        // The backslash is escaped as well, so that one in the text cannot pass for the start of
        // an escape. A tab, 0x09, becomes \x09.
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            static const char kHex[] = "0123456789abcdef";
            piece = {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        }
        // Whole pieces are counted, so an escape is never cut in two; the dots come on top of the
        // 40.
        if (out.size() + piece.size() > kMost) return out + "...";
        out += piece;
    }
    return out;
}

bool ParseMouseScript(const std::string& text, std::vector<ScriptedPointer>& out, std::string& error) {
    out.clear();
    // A byte-order mark is what some editors put at the start of a UTF-8
    // file; it is no part of the first line.
    const std::string_view bom = "\xEF\xBB\xBF";
    std::istringstream lines(text.rfind(bom, 0) == 0 ? text.substr(bom.size()) : text);
    std::string line;
    uint64_t moment_us = 0;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A '#' starts a comment wherever it stands, after a pointer line too.
        const std::string content = line.substr(0, line.find('#'));
        if (content.find_first_not_of(" \t") == std::string::npos) continue;
        std::istringstream fields(content);
        long long delay_ms = -1, x = -1, y = -1, buttons = -1;
        std::string rest;
        // The read into rest has to fail: a fifth field makes the line malformed.
        if (!(fields >> delay_ms >> x >> y >> buttons) || (fields >> rest)) {
            error = Format(_("line %d: expected DELAY_MS X Y BUTTONS: %s"), static_cast<int>(number),
                           QuotedExcerpt(line).c_str());
            return false;
        }
        if (delay_ms < 0 || delay_ms > 100000000 || x < 0 || x > 639 || y < 0 || y > 479 || buttons < 0 ||
            buttons > 7) {
            error = Format(_("line %d: values out of range (DELAY_MS >= 0, X 0..639, Y 0..479, BUTTONS 0..7): %s"),
                           static_cast<int>(number), QuotedExcerpt(line).c_str());
            return false;
        }
        // Delays of 500 and 250 give the moments 500000 and 750000. Each delay is bounded above
        // and the sum is checked on every line, so it cannot overflow.
        moment_us += static_cast<uint64_t>(delay_ms) * 1000;
        if (moment_us > kMaxScriptLengthMs * 1000) {
            error = Format(_("line %d: the script runs past %d minutes, the longest a session may be"),
                           static_cast<int>(number), static_cast<int>(kMaxScriptLengthMs / 60000));
            return false;
        }
        out.push_back({moment_us, static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(buttons)});
    }
    return true;
}

}  // namespace host

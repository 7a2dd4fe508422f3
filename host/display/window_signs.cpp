#include "host/display/window_signs.h"

#include <algorithm>

#include "console_font.h"
#include "host/display/window_keys.h"
#include "host/locale/translate.h"

namespace host {

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 16;
// Blank around the lines, in glyphs.
constexpr int kMarginColumns = 2;
constexpr int kMarginRows = 1;

// A character of a help line as drawn: its rows (one byte a row for a
// narrow one, two for a Hangul syllable) and its width in columns.
struct HelpGlyph {
    const unsigned char* rows;
    int columns;
};

// The glyphs of a UTF-8 line: ASCII in the console font, the Hangul
// syllables from their own table; anything else a blank.
std::vector<HelpGlyph> GlyphsOf(const std::string& line) {
    std::vector<HelpGlyph> glyphs;
    for (size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        const size_t length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 1;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        for (size_t i = 1; i < length && at + i < line.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(line[at + i]) & 0x3F);
        at += length;
        if (code < 0x80) {
            glyphs.push_back({kConsoleFont[code], 1});
        } else if (code >= kConsoleHangulFirst && code < kConsoleHangulFirst + std::size(kConsoleHangul)) {
            glyphs.push_back({kConsoleHangul[code - kConsoleHangulFirst], 2});
        } else {
            for (size_t c = DisplayWidth(line.substr(at - length, length)); c > 0; --c)
                glyphs.push_back({kConsoleFont[static_cast<unsigned char>(' ')], 1});
        }
    }
    return glyphs;
}

}  // namespace

std::string WindowTitle(const std::string& base, std::optional<uint64_t> recording_us, const std::string& notice) {
    std::string signs;
    if (recording_us) {
        const uint64_t seconds = *recording_us / 1'000'000;
        const std::string ss = std::to_string(seconds % 60);
        // TRANSLATORS: the window's title while a recording runs: its minutes and seconds.
        signs = "\u25CF " +
                Format(_("REC %s"), (std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss).c_str());
    }
    if (!notice.empty()) signs += (signs.empty() ? "" : " \u00B7 ") + notice;
    return signs.empty() ? base : signs + " - " + base;
}

std::string SavedNotice(const std::string& file_name) { return Format(_("saved %s"), file_name.c_str()); }

const std::vector<std::string>& HelpOverlayLines() {
    static const std::vector<std::string> with_keys = [] {
        std::vector<std::string> all = {_("How to play")};
        // TRANSLATORS: the help over the picture; a line at most 58 columns wide.
        for (const char* line :
             {N_("Build a face on five boards: widen or narrow the outline,"),
              N_("then pick hair, eyes, nose and mouth, and click DONE; a"), N_("click moves the end on.")})
            all.push_back(_(line));
        all.push_back("");
        all.push_back(_("Keys"));
        for (const WindowKey& row : WindowKeys()) all.push_back(PadTo(KeyNames(row), 17) + row.brief);
        return all;
    }();
    return with_keys;
}

void DrawHelpOverlay(uint32_t* pixels, int pitch_bytes, int width, int height, uint32_t ink) {
    const std::vector<std::string>& lines = HelpOverlayLines();
    size_t longest = 0;
    for (const std::string& line : lines) longest = std::max(longest, DisplayWidth(line));
    const int columns = static_cast<int>(longest) + 2 * kMarginColumns;
    const int rows = static_cast<int>(lines.size()) + 2 * kMarginRows;
    const int scale = std::max(1, std::min(width / (columns * kGlyphWidth), height / (rows * kGlyphHeight)));
    const int box_w = columns * kGlyphWidth * scale, box_h = rows * kGlyphHeight * scale;
    const int left = (width - box_w) / 2, top = (height - box_h) / 2;
    const auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch_bytes);
    };

    for (int y = std::max(0, top); y < std::min(height, top + box_h); ++y) {
        uint32_t* p = row(y);
        for (int x = std::max(0, left); x < std::min(width, left + box_w); ++x) p[x] = (p[x] >> 2) & 0x3F3F3F3Fu;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        const int glyph_top = top + (kMarginRows + static_cast<int>(n)) * kGlyphHeight * scale;
        int column = 0;
        for (const HelpGlyph& glyph : GlyphsOf(lines[n])) {
            const int glyph_left = left + (kMarginColumns + column) * kGlyphWidth * scale;
            for (int gy = 0; gy < kGlyphHeight * scale; ++gy) {
                const int y = glyph_top + gy;
                if (y < 0 || y >= height) continue;
                uint32_t* p = row(y);
                for (int gx = 0; gx < glyph.columns * kGlyphWidth * scale; ++gx) {
                    const int x = glyph_left + gx;
                    const int bit = gx / scale;
                    const unsigned char bits = glyph.rows[(gy / scale) * glyph.columns + bit / 8];
                    if (x >= 0 && x < width && (bits & (0x80 >> (bit % 8))) != 0) p[x] = ink;
                }
            }
            column += glyph.columns;
        }
    }
}

}  // namespace host

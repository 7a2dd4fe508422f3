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
    for (const std::string& line : lines) longest = std::max(longest, line.size());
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
        for (size_t c = 0; c < lines[n].size(); ++c) {
            const unsigned char* glyph = kConsoleFont[static_cast<unsigned char>(lines[n][c])];
            const int glyph_left = left + (kMarginColumns + static_cast<int>(c)) * kGlyphWidth * scale;
            for (int gy = 0; gy < kGlyphHeight * scale; ++gy) {
                const int y = glyph_top + gy;
                if (y < 0 || y >= height) continue;
                uint32_t* p = row(y);
                const unsigned char bits = glyph[gy / scale];
                for (int gx = 0; gx < kGlyphWidth * scale; ++gx) {
                    const int x = glyph_left + gx;
                    if (x >= 0 && x < width && (bits & (0x80 >> (gx / scale))) != 0) p[x] = ink;
                }
            }
        }
    }
}

}  // namespace host

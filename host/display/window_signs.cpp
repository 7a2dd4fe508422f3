/*
 * Makes the words for the window's title and help, and draws help and captions into pixel buffers.
 * GlyphsOf turns a UTF-8 line into bitmap glyphs, which the help box and both caption painters
 * scale and plot. A caption first goes through CaptionPlaceOf, which breaks it into lines and
 * finds its box; DrawLines then hands each set pixel to the painter's own function.
 * DrawHelpOverlay and DrawCaptionLine write 32-bit pixels at a given pitch, while BurnCaption
 * writes colour numbers, one byte a pixel.
 */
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
// syllables from their own table (where kHangul asks for it); anything
// else a blank. Without it the table is not linked in: the captions burnt
// into recordings are English, and the page's program need not carry it.
template <bool kHangul>
std::vector<HelpGlyph> GlyphsOf(const std::string& line) {
    std::vector<HelpGlyph> glyphs;
    for (size_t at = 0; at < line.size();) {
        const auto byte = static_cast<unsigned char>(line[at]);
        // The lead byte's top bits give the length; a stray continuation byte counts as a
        // character of one byte, so the loop moves on even in broken text.
        const size_t length = byte < 0x80 ? 1 : byte >> 5 == 6 ? 2 : byte >> 4 == 14 ? 3 : byte >> 3 == 30 ? 4 : 1;
        char32_t code = length == 1 ? byte : byte & (0x7F >> length);
        // Each continuation byte adds six bits: EA B0 80 gives 0xA, then 0x2B0, then 0xAC00. The
        // bound on at + i stops at a sequence cut off by the end of the line.
        for (size_t i = 1; i < length && at + i < line.size(); ++i)
            code = code << 6 | (static_cast<unsigned char>(line[at + i]) & 0x3F);
        at += length;
        if (code < 0x80) {
            glyphs.push_back({kConsoleFont[code], 1});
        } else if (kHangul && code >= kConsoleHangulFirst && code < kConsoleHangulFirst + std::size(kConsoleHangul)) {
            if constexpr (kHangul) glyphs.push_back({kConsoleHangul[code - kConsoleHangulFirst], 2});
        } else {
            // As many blanks as the character has columns, so that the text after it keeps its
            // position. Hangul ends here too when kHangul is false.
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
        // Minutes are not carried into hours: 65 seconds show as 1:05 and 3700 as 61:40.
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

std::string EndOfferLine() {
    // TRANSLATORS: the line under the closing screen in the window; at most 78 columns fit on one line.
    return _("Enter or a click: play again.   Esc, Ctrl+Q or closing the window: quit.");
}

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
    // The largest whole scale at which the box fits both ways. With 62 columns (496 pixels) and 20
    // rows (320), a 1280 x 960 picture gives min(2, 3) = 2. Where even scale 1 is too big the box
    // overhangs, so the loops below clip to the picture.
    const int scale = std::max(1, std::min(width / (columns * kGlyphWidth), height / (rows * kGlyphHeight)));
    const int box_w = columns * kGlyphWidth * scale, box_h = rows * kGlyphHeight * scale;
    const int left = (width - box_w) / 2, top = (height - box_h) / 2;
    const auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch_bytes);
    };

    for (int y = std::max(0, top); y < std::min(height, top + box_h); ++y) {
        uint32_t* p = row(y);
        // Quarters each byte of the pixel at once; the mask clears the bits shifted in from the
        // byte above, so 0xFF becomes 0x3F.
        for (int x = std::max(0, left); x < std::min(width, left + box_w); ++x) p[x] = (p[x] >> 2) & 0x3F3F3F3Fu;
    }
    for (size_t n = 0; n < lines.size(); ++n) {
        const int glyph_top = top + (kMarginRows + static_cast<int>(n)) * kGlyphHeight * scale;
        int column = 0;
        for (const HelpGlyph& glyph : GlyphsOf<true>(lines[n])) {
            const int glyph_left = left + (kMarginColumns + column) * kGlyphWidth * scale;
            for (int gy = 0; gy < kGlyphHeight * scale; ++gy) {
                const int y = glyph_top + gy;
                if (y < 0 || y >= height) continue;
                uint32_t* p = row(y);
                for (int gx = 0; gx < glyph.columns * kGlyphWidth * scale; ++gx) {
                    const int x = glyph_left + gx;
                    const int bit = gx / scale;
                    // A wide glyph has two bytes a row, the leftmost pixel in the high bit. At
                    // scale 2, gx 21 and gy 5 give bit 10 of row 2: byte 2 * 2 + 1 = 5, mask 0x20.
                    const unsigned char bits = glyph.rows[(gy / scale) * glyph.columns + bit / 8];
                    if (x >= 0 && x < width && (bits & (0x80 >> (bit % 8))) != 0) p[x] = ink;
                }
            }
            column += glyph.columns;
        }
    }
}

std::vector<std::string> CaptionLines(const std::string& caption, int columns) {
    const size_t width = static_cast<size_t>(std::max(1, columns));
    const auto is_continuation = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::vector<std::string> lines;
    std::string rest = caption;
    for (;;) {
        // When only spaces are left find_first_not_of gives npos, and the min turns that into
        // erasing them all.
        rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
        if (rest.empty()) return lines;
        if (DisplayWidth(rest) <= width) {
            lines.push_back(rest);
            return lines;
        }
        // The longest start that fits, ending where a character does; at
        // least one character, so that the line always moves on.
        size_t fit = 0;
        for (size_t next = 1; next <= rest.size(); ++next) {
            if (next < rest.size() && is_continuation(rest[next])) continue;
            if (fit > 0 && DisplayWidth(rest.substr(0, next)) > width) break;
            fit = next;
        }
        // At the last space that leaves the line within width, else cut.
        const size_t space = rest.rfind(' ', fit);
        // A cut of 0 would take nothing off rest and loop forever.
        const size_t cut = space == std::string::npos || space == 0 ? fit : space;
        std::string line = rest.substr(0, cut);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        rest.erase(0, cut);
    }
}

namespace {

// Calls ink(x, y) for every set pixel of the lines, centred in place.
template <bool kHangul, typename Ink>
void DrawLines(const std::vector<std::string>& lines, const CaptionPlace& place, Ink ink) {
    const int s = place.scale;
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::vector<HelpGlyph> glyphs = GlyphsOf<kHangul>(lines[n]);
        int line_columns = 0;
        for (const HelpGlyph& glyph : glyphs) line_columns += glyph.columns;
        // Not clipped: a line wider than the place starts left of it, so ink must test the
        // coordinates it gets.
        const int left = place.left + (place.width - line_columns * kGlyphWidth * s) / 2;
        const int top = place.top + 4 * s + static_cast<int>(n) * kGlyphHeight * s;
        int column = 0;
        for (const HelpGlyph& glyph : glyphs) {
            for (int gy = 0; gy < kGlyphHeight * s; ++gy)
                for (int gx = 0; gx < glyph.columns * kGlyphWidth * s; ++gx) {
                    const int bit = gx / s;
                    if ((glyph.rows[(gy / s) * glyph.columns + bit / 8] & (0x80 >> (bit % 8))) != 0)
                        ink(left + column * kGlyphWidth * s + gx, top + gy);
                }
            column += glyph.columns;
        }
    }
}

}  // namespace

// The place depends on the number of lines, and the lines on the columns of the place, so the text
// is broken with the columns for one line and the place is then asked for again with the real
// count. An empty caption leaves lines empty, and both painters stop on that.
CaptionPlace CaptionPlaceOf(const FrameLayout& layout, const std::string& caption, std::vector<std::string>& lines) {
    lines = CaptionLines(caption, CaptionPlaceFor(layout, 1).columns);
    return CaptionPlaceFor(layout, static_cast<int>(lines.size()));
}

void DrawCaptionLine(uint32_t* pixels, int pitch_bytes, const FrameLayout& layout, const std::string& caption,
                     uint32_t ink) {
    std::vector<std::string> lines;
    const CaptionPlace place = CaptionPlaceOf(layout, caption, lines);
    if (lines.empty()) return;
    const auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch_bytes);
    };
    // The part of the place inside the window; both the darkening and the text keep to it.
    const int x0 = std::max(0, place.left), x1 = std::min(layout.width, place.left + place.width);
    const int y0 = std::max(0, place.top), y1 = std::min(layout.height, place.top + place.height);
    if (place.over_picture)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) row(y)[x] = (row(y)[x] >> 1) & 0x7F7F7F7Fu;
    DrawLines<true>(lines, place, [&](int x, int y) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) row(y)[x] = ink;
    });
}

// The frame holds colour numbers, so darkening means swapping each number for another of the same
// sixteen. Pixels must be below 16, since they index half.
void BurnCaption(uint8_t* pixels, const std::array<std::array<uint8_t, 3>, 16>& colours, const std::string& caption) {
    std::vector<std::string> lines;
    const CaptionPlace place = CaptionPlaceOf(FrameLayout{}, caption, lines);
    if (lines.empty()) return;
    // Green weighs most and blue least: yellow (255, 255, 0) scores 2295, white 2550. On a tie the
    // lower number stays the brightest.
    const auto brightness = [&](int i) { return colours[i][0] * 3 + colours[i][1] * 6 + colours[i][2]; };
    // For each colour, the one nearest half of it; and the brightest.
    std::array<uint8_t, 16> half{};
    int brightest = 0;
    for (int i = 0; i < 16; ++i) {
        if (brightness(i) > brightness(brightest)) brightest = i;
        int best = 0, best_distance = -1;
        for (int j = 0; j < 16; ++j) {
            int distance = 0;
            for (int c = 0; c < 3; ++c) {
                // Squared distance to half the colour: for (170, 170, 170) the target is (85, 85,
                // 85), and an entry with just that value wins with distance 0.
                const int d = colours[j][c] - colours[i][c] / 2;
                distance += d * d;
            }
            if (best_distance < 0 || distance < best_distance) best = j, best_distance = distance;
        }
        half[i] = static_cast<uint8_t>(best);
    }
    // Darkens before the text is drawn, or the letters would be dimmed with the picture.
    for (int y = std::max(0, place.top); y < place.top + place.height; ++y)
        for (int x = 0; x < kFrameWidth; ++x) pixels[y * kFrameWidth + x] = half[pixels[y * kFrameWidth + x]];
    DrawLines<false>(lines, place, [&](int x, int y) {
        if (x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight)
            pixels[y * kFrameWidth + x] = static_cast<uint8_t>(brightest);
    });
}

}  // namespace host

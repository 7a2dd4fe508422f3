#include "host/display/window_signs.h"

#include <algorithm>

#include "console_font.h"
#include "host/display/window_keys.h"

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
        signs = "\u25CF REC " + std::to_string(seconds / 60) + ":" + (ss.size() < 2 ? "0" : "") + ss;
    }
    if (!notice.empty()) signs += (signs.empty() ? "" : " \u00B7 ") + notice;
    return signs.empty() ? base : signs + " - " + base;
}

const std::vector<std::string>& HelpOverlayLines() {
    static const std::vector<std::string> lines = {
        "How to play",
        "Build a face on five boards: widen or narrow the outline,",
        "then pick hair, eyes, nose and mouth, and click DONE; a",
        "click moves the end on.",
        "",
        "Keys",
    };
    static const std::vector<std::string> with_keys = [] {
        std::vector<std::string> all = lines;
        for (const WindowKey& row : WindowKeys()) {
            std::string names = KeyNames(row);
            names.resize(std::max<size_t>(names.size() + 1, 17), ' ');
            all.push_back(names + row.brief);
        }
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

std::vector<std::string> CaptionLines(const std::string& caption, int columns) {
    const size_t width = static_cast<size_t>(std::max(1, columns));
    std::vector<std::string> lines;
    std::string rest = caption;
    for (;;) {
        rest.erase(0, std::min(rest.size(), rest.find_first_not_of(' ')));
        if (rest.empty()) return lines;
        if (rest.size() <= width) {
            lines.push_back(rest);
            return lines;
        }
        // At the last space that leaves the line within width, else cut.
        const size_t space = rest.rfind(' ', width);
        const size_t cut = space == std::string::npos || space == 0 ? width : space;
        std::string line = rest.substr(0, cut);
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
        rest.erase(0, cut);
    }
}

namespace {

// Calls ink(x, y) for every set pixel of the lines, centred in place.
template <typename Ink>
void DrawLines(const std::vector<std::string>& lines, const CaptionPlace& place, Ink ink) {
    const int s = place.scale;
    for (size_t n = 0; n < lines.size(); ++n) {
        const int line_width = static_cast<int>(lines[n].size()) * kGlyphWidth * s;
        const int left = place.left + (place.width - line_width) / 2;
        const int top = place.top + 4 * s + static_cast<int>(n) * kGlyphHeight * s;
        for (size_t c = 0; c < lines[n].size(); ++c) {
            const unsigned char* glyph = kConsoleFont[static_cast<unsigned char>(lines[n][c])];
            for (int gy = 0; gy < kGlyphHeight * s; ++gy) {
                const unsigned char bits = glyph[gy / s];
                for (int gx = 0; gx < kGlyphWidth * s; ++gx)
                    if ((bits & (0x80 >> (gx / s))) != 0)
                        ink(left + static_cast<int>(c) * kGlyphWidth * s + gx, top + gy);
            }
        }
    }
}

}  // namespace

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
    const int x0 = std::max(0, place.left), x1 = std::min(layout.width, place.left + place.width);
    const int y0 = std::max(0, place.top), y1 = std::min(layout.height, place.top + place.height);
    if (place.over_picture)
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) row(y)[x] = (row(y)[x] >> 1) & 0x7F7F7F7Fu;
    DrawLines(lines, place, [&](int x, int y) {
        if (x >= x0 && x < x1 && y >= y0 && y < y1) row(y)[x] = ink;
    });
}

void BurnCaption(uint8_t* pixels, const std::array<std::array<uint8_t, 3>, 16>& colours, const std::string& caption) {
    std::vector<std::string> lines;
    const CaptionPlace place = CaptionPlaceOf(FrameLayout{}, caption, lines);
    if (lines.empty()) return;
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
                const int d = colours[j][c] - colours[i][c] / 2;
                distance += d * d;
            }
            if (best_distance < 0 || distance < best_distance) best = j, best_distance = distance;
        }
        half[i] = static_cast<uint8_t>(best);
    }
    for (int y = std::max(0, place.top); y < place.top + place.height; ++y)
        for (int x = 0; x < kFrameWidth; ++x) pixels[y * kFrameWidth + x] = half[pixels[y * kFrameWidth + x]];
    DrawLines(lines, place, [&](int x, int y) {
        if (x >= 0 && x < kFrameWidth && y >= 0 && y < kFrameHeight)
            pixels[y * kFrameWidth + x] = static_cast<uint8_t>(brightest);
    });
}

}  // namespace host

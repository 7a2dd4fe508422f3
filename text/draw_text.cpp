// Drawing a byte string of single-byte characters and two-byte Johab
// syllables, glyph row by glyph row as patterned lines.
#include "text/draw_text.h"

#include "platform/graphics.h"
#include "platform/run_events.h"
#include "text/fonts.h"
#include "text/johab.h"

void DrawText(int16_t& x, int16_t y, const std::string& text, int16_t colour, int16_t background) {
    const int16_t n = static_cast<int16_t>(text.size());
    platform::NoteTextDrawn(text);
    // The box is one pixel wider than the text: its right edge is x + 8n.
    if (background != -1) FillBox(x, y, static_cast<int16_t>(x + 8 * n), static_cast<int16_t>(y + 15), background);
    int16_t p = 0;
    while (p < n) {
        if (static_cast<uint8_t>(text[p]) >= 128) {
            // A lead byte with nothing after it has no second half to
            // compose a syllable from: it is left blank, and the pen still
            // moves over its 8-pixel share of the text's width.
            if (p + 1 >= n) {
                x = static_cast<int16_t>(x + 8);
                break;
            }
            DrawHangulGlyph(x, y, text.substr(p, 2), colour);
            p = static_cast<int16_t>(p + 2);
        } else {
            DrawAsciiGlyph(x, y, text.substr(p, 1), colour);
            p = static_cast<int16_t>(p + 1);
        }
    }
}

void DrawAsciiGlyph(int16_t& x, int16_t y, const std::string& ch, int16_t colour) {
    const int16_t g = static_cast<uint8_t>(ch.front());
    for (int16_t r = 0; r < 16; ++r) {
        const int16_t index = static_cast<int16_t>(16 * g + r);
        const int16_t word = EngFont[index / 2];
        const int16_t b = static_cast<int16_t>(index % 2 == 0 ? word & 0xFF : (word >> 8) & 0xFF);
        // The row byte lands in bits 14..7 of the mask; the 8-pixel line
        // reads bits 15..8, so the cell's first column and the byte's bit 0
        // never show.
        const int16_t style = static_cast<int16_t>(b * 128);
        DrawLine(x, static_cast<int16_t>(y + r), static_cast<int16_t>(x + 7), static_cast<int16_t>(y + r), colour,
                 style);
    }
    x = static_cast<int16_t>(x + 8);
}

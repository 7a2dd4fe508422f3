// The 80 x 25 text screen: colours, cursor, line output with wrap and scroll.
#include "platform/console.h"

#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"
#include "platform/screen_state.h"

namespace {

using platform::Screen;
using platform::ScreenState;
using platform::TextCell;

// After a character lands in column 80 the cursor waits there; the next
// character, or the line end, moves it to the next row. So a full row
// followed by a line end advances one row, not two.
bool wrap_pending = false;

void ScrollUp() {
    ScreenState& s = Screen();
    for (int r = 0; r < TextRows - 1; ++r)
        for (int c = 0; c < TextColumns; ++c) s.cells[r * TextColumns + c] = s.cells[(r + 1) * TextColumns + c];
    for (int c = 0; c < TextColumns; ++c)
        s.cells[(TextRows - 1) * TextColumns + c] = TextCell{' ', s.text_foreground, s.text_background};
}

void NextRow() {
    ScreenState& s = Screen();
    s.cursor_column = 1;
    wrap_pending = false;
    if (s.cursor_row == TextRows)
        ScrollUp();
    else
        ++s.cursor_row;
}

void RequireText() {
    if (Screen().mode != TextMode) FatalError("Illegal function call");
}

}  // namespace

void SetTextColor(int16_t foreground, int16_t background) {
    PollPoint();
    RequireText();
    Screen().text_foreground = static_cast<uint8_t>(foreground & 15);
    Screen().text_background = static_cast<uint8_t>(background & 7);
}

void SetCursor(int16_t row, int16_t column) {
    PollPoint();
    RequireText();
    if (row < 1 || row > TextRows || column < 1 || column > TextColumns) FatalError("Illegal function call");
    Screen().cursor_row = row;
    Screen().cursor_column = column;
    wrap_pending = false;
}

void PrintLine(const std::string& text) {
    PollPoint();
    RequireText();
    ScreenState& s = Screen();
    for (unsigned char ch : text) {
        if (wrap_pending) NextRow();
        s.cells[(s.cursor_row - 1) * TextColumns + (s.cursor_column - 1)] =
            TextCell{ch, s.text_foreground, s.text_background};
        if (s.cursor_column == TextColumns)
            wrap_pending = true;
        else
            ++s.cursor_column;
    }
    NextRow();
    ++s.generation;
}

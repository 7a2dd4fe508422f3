// Text picture files and the dissolve that draws them. The picture builds up
// in sixteen passes, each setting one pixel of every 4 x 4 cell, so that it
// condenses out of a sparse grid.
#include "picture/picture_file.h"

#include <cmath>
#include <string>

#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/run_events.h"

namespace {

// The picture file loaded last: the dissolve that follows tells the host
// which picture it shows.
std::string loaded_name;

const std::string Signature = std::string("Picture for VUMEX+.") + char(27);

// Column and row offset within the cell for each pass: the outer ring
// clockwise from the top-left corner, then the four inner positions.
const int16_t DissolvePass[16][2] = {
    {0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 3},
    {1, 3}, {0, 3}, {0, 2}, {0, 1}, {1, 1}, {2, 1}, {1, 2}, {2, 2},
};

// The numeric value of a text: leading spaces skipped, then a decimal
// number (sign, digits, fraction) read as far as it goes, rounded to the
// nearest integer. A text that does not start with a number counts as 0.
int16_t NumericValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    double value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10)
            value += (text[i] - '0') * scale;
    }
    if (negative) value = -value;
    value = std::nearbyint(value);
    if (value < -32768 || value > 32767) FatalError("Overflow");
    return static_cast<int16_t>(value);
}

}  // namespace

PictureLines CreatePicture(int16_t elements) { return PictureLines(elements > 0 ? elements : 0); }

void LoadPicture(const std::string& name, PictureLines& picture) {
    CloseFile();
    OpenFile(name, ForInput);
    loaded_name = name;
    if (ReadTextItem() != Signature) return;
    // Said with the file's name on the screen, with its path on standard error.
    if (picture.size() < 2)
        FatalError("Picture " + name + " has no room for its size lines",
                   "Picture " + platform::FindDataFile(name) + " has no room for its size lines");
    picture[0] = ReadTextItem();
    picture[1] = ReadTextItem();
    const int16_t n = NumericValue(picture[1]);
    // The rows go to elements 2..n + 1; a picture taller than the array
    // would write past it, so it stops the program instead.
    if (n + 2 > static_cast<int>(picture.size())) {
        const std::string size =
            " is " + std::to_string(n) + " rows tall, its store holds " + std::to_string(picture.size() - 2);
        FatalError("Picture " + name + size, "Picture " + platform::FindDataFile(name) + size);
    }
    for (int k = 1; k <= n; ++k) picture[k + 1] = ReadTextItem();
    // The channel stays open; the next routine that opens a file closes it.
}

void DrawPictureDissolve(int16_t x, int16_t y, const PictureLines& picture) {
    const int16_t w = picture.size() > 0 ? NumericValue(picture[0]) : 0;
    const int16_t h = picture.size() > 1 ? NumericValue(picture[1]) : 0;
    platform::NotePictureShown(loaded_name, 0);
    for (const auto& pass : DissolvePass) {
        const int dc = pass[0], dr = pass[1];
        for (int r = dr; r <= h - 1; r += 4) {
            // Only a picture filled by hand can claim more rows than it holds.
            if (static_cast<size_t>(r) + 2 >= picture.size()) FatalError("Subscript out of range");
            const std::string& row = picture[r + 2];
            for (int c = dc; c <= w - 1; c += 4) {
                if (static_cast<size_t>(c) >= row.size()) FatalError("Illegal function call");
                const int code = static_cast<uint8_t>(row[c]);
                SetPixel(static_cast<int16_t>(x + c), static_cast<int16_t>(y + r), static_cast<int16_t>(code - 100));
            }
        }
    }
}

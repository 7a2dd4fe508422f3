/*
 * Encodes a caller's index buffer and DAC through libpng, and turns the cells of the shared
 * ScreenState into text row by row. Without ANSI, TextScreenForTerminal hands over to
 * TextScreenAsText. The screen itself is only read.
 */
#include "platform/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/screen_state.h"

namespace platform {

bool WriteScreenPng(const std::string& path, const std::array<uint8_t, 640 * 480>& pixels,
                    const std::array<std::array<uint8_t, 3>, 16>& dac) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "mk3: cannot write %s: %s\n", path.c_str(), std::strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A libpng error in a later call jumps back to this setjmp, so this one branch frees the
    // structs, closes the file and returns false.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "mk3: cannot write %s\n", path.c_str());
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 640, 480, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i) {
        // Adding 31, about half of 63, rounds to nearest: level 21 gives 5386 / 63 = 85, and 63
        // gives 255.
        palette[i].red = static_cast<png_byte>((dac[i][0] * 255 + 31) / 63);
        palette[i].green = static_cast<png_byte>((dac[i][1] * 255 + 31) / 63);
        palette[i].blue = static_cast<png_byte>((dac[i][2] * 255 + 31) / 63);
    }
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    for (int y = 0; y < 480; ++y) png_write_row(png, const_cast<png_bytep>(&pixels[y * 640]));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the file only here, so a failed close counts as a failed write.
    return std::fclose(f) == 0;
}

std::string TextScreenAsText() {
    std::string out;
    const ScreenState& s = Screen();
    for (int r = 0; r < TextRows; ++r) {
        std::string row;
        for (int c = 0; c < TextColumns; ++c) row.push_back(static_cast<char>(s.cells[r * TextColumns + c].ch));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        out += row + "\n";
    }
    return out;
}

std::string TextScreenForTerminal(bool ansi) {
    if (!ansi) return TextScreenAsText();
    // Text colour number to ANSI colour (the text palette is in BGR order).
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string out;
    const ScreenState& s = Screen();
    for (int r = 0; r < TextRows; ++r) {
        int last = TextColumns - 1;
        // A blank on a coloured background still shows, so it is kept; a wholly blank row ends at
        // -1 and emits only the reset.
        while (last >= 0 && s.cells[r * TextColumns + last].ch == ' ' &&
               s.cells[r * TextColumns + last].background == 0)
            --last;
        for (int c = 0; c <= last; ++c) {
            const TextCell& cell = s.cells[r * TextColumns + c];
            const int fg = cell.foreground;
            // Foreground 9 on background 4 gives 90 + 4 and 40 + 1, so "94;41"; fg must lie in
            // 0..15 to index the table.
            out += "\x1b[" + std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]) + ";" +
                   std::to_string(40 + kAnsi[cell.background & 7]) + "m";
            out.push_back(static_cast<char>(cell.ch));
        }
        out += "\x1b[0m\n";
    }
    return out;
}

}  // namespace platform

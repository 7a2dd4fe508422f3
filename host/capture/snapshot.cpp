/*
 * Turns a screen's state into PNG bytes or lines of text, returned to the caller or written to a
 * path. The picture functions all go through FrameImage and one encoder call, so the same pixels
 * and palette encode alike for a file and for memory. Both text forms walk the cells row by row,
 * and nothing is kept between calls.
 */
#include "host/capture/snapshot.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "host/ending/output_file.h"
#include "host/png/png_io.h"
#include "platform/console.h"
#include "platform/screen_state.h"

namespace host {

namespace {

png::IndexedImage FrameImage(const std::array<uint8_t, kFrameWidth * kFrameHeight>& pixels, const DacLevels& palette) {
    png::IndexedImage image;
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    image.pixels.assign(pixels.begin(), pixels.end());
    // Entries keep the palette's order, because the pixels are copied as indices into it.
    for (const auto& entry : palette) image.palette.push_back({Level8(entry[0]), Level8(entry[1]), Level8(entry[2])});
    return image;
}

}  // namespace

bool WriteFramePng(const std::string& path, const std::array<uint8_t, kFrameWidth * kFrameHeight>& pixels,
                   const DacLevels& palette, std::string& error) {
    std::vector<uint8_t> png;
    // The PNG is complete in memory before the path is touched; a failed encoding skips the write
    // and leaves its reason in error.
    return png::EncodeIndexedPng(FrameImage(pixels, palette), 8, png, error) &&
           WriteOutputFile(path, std::string(png.begin(), png.end()), error);
}

std::vector<uint8_t> EncodeFramePng(const std::array<uint8_t, kFrameWidth * kFrameHeight>& pixels,
                                    const DacLevels& palette) {
    std::vector<uint8_t> png;
    std::string error;
    // The reason is dropped here, so an empty vector is the caller's only sign of failure.
    if (!png::EncodeIndexedPng(FrameImage(pixels, palette), 8, png, error)) png.clear();
    return png;
}

bool WriteScreenPng(const std::string& path, const platform::ScreenState& screen, std::string& error) {
    return WriteFramePng(path, screen.pixels, screen.dac, error);
}

std::string TextScreenAsText(const platform::ScreenState& s) {
    std::string out;
    for (int r = 0; r < TextRows; ++r) {
        std::string row;
        for (int c = 0; c < TextColumns; ++c) row.push_back(static_cast<char>(s.cells[r * TextColumns + c].ch));
        while (!row.empty() && row.back() == ' ') row.pop_back();
        // A blank row still adds its newline, which keeps line numbers equal to screen rows.
        out += row + "\n";
    }
    return out;
}

bool WriteTextScreenFile(const std::string& path, const platform::ScreenState& screen, std::string& error) {
    return WriteOutputFile(path, TextScreenAsText(screen), error);
}

std::string TextScreenForTerminal(const platform::ScreenState& s, bool ansi) {
    if (!ansi) return TextScreenAsText(s);
    // Text colour number to ANSI colour (the text palette is in BGR order).
    static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    std::string out;
    for (int r = 0; r < TextRows; ++r) {
        int last = TextColumns - 1;
        // Only blanks on background 0 are cut, since a blank on another background shows as
        // colour. An empty row ends with last at -1 and prints no cells.
        while (last >= 0 && s.cells[r * TextColumns + last].ch == ' ' &&
               s.cells[r * TextColumns + last].background == 0)
            --last;
        for (int c = 0; c <= last; ++c) {
            const platform::TextCell& cell = s.cells[r * TextColumns + c];
            const int fg = cell.foreground;
            // Foregrounds 8 to 15 take the bright codes from 90: foreground 12 on background 1
            // gives 91;44. The foreground indexes the table unmasked, so it must lie in 0..15.
            out += "\x1b[" + std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]) + ";" +
                   std::to_string(40 + kAnsi[cell.background & 7]) + "m";
            out.push_back(static_cast<char>(cell.ch));
        }
        // The reset comes before the newline so that the last cell's colours don't run into the
        // next line.
        out += "\x1b[0m\n";
    }
    return out;
}

std::string NextScreenshotPath(const std::string& folder, std::time_t when, const std::string& extension,
                               const std::string& prefix) {
    std::tm local{};
    localtime_r(&when, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::filesystem::path dir(folder);
    std::filesystem::path path = dir / (prefix + stamp + extension);
    // Two screenshots within one second keep both.
    std::error_code ec;
    // An error from exists counts as not found and ends the loop instead of throwing. No file is
    // created, so the name is not reserved.
    for (int n = 2; std::filesystem::exists(path, ec); ++n)
        path = dir / (prefix + stamp + "-" + std::to_string(n) + extension);
    return path.string();
}

}  // namespace host

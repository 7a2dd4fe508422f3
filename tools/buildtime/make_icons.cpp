// make_icons: the desktop icons, mk3-SIZE.png for 16, 32, 48, 64, 128 and
// 256 pixels, and the web page's 192 and 512, from the program's own art.
//
//   make_icons --mascot assets/art/mk3a/1.png --small assets/linux/icons --out DIR
//
// The large icons are the banner's mascot as the boards show it (frame 1 of
// the winking indicator), cut out along its black outline: everything that
// can be reached from the frame's edge without crossing colour 0 is sky and
// becomes transparent. At 64 pixels it is shown one to one, at 128, 192, 256
// and 512 each pixel becomes a block of 2, 3, 4 or 8 pixels square, so the
// pixel art stays sharp.
// Below 64 a smaller copy would blur the eyes and the outline away, so the
// 16, 32 and 48 pixel icons are drawn for their size as palette grids
// (mk3-SIZE.txt: '.' transparent, 0-9 and a-f the colours) in the same
// palette, that of the boards, which is read from the mascot's PNG.
// Every icon keeps 3/64 of its size free above and below the head.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/png/png_io.h"

namespace {

constexpr int kArtSize = 64;
constexpr int kTransparent = -1;

struct Icon {
    int size = 0;
    std::vector<int> pixels;  // palette index or kTransparent
};

bool Fail(const std::string& message) {
    std::fprintf(stderr, "make_icons: %s\n", message.c_str());
    return false;
}

// The mascot cut out of its frame and centred in a 64 x 64 icon.
bool CutMascot(const host::png::IndexedImage& frame, Icon& icon) {
    // The banner's bevel runs along the frame's top and left edges: the cut
    // starts inside it.
    constexpr int kBevel = 3;
    const int x0 = kBevel, y0 = kBevel, x1 = frame.width - 1, y1 = frame.height - 1;
    std::vector<char> sky(static_cast<size_t>(frame.width) * frame.height, 0);
    std::vector<std::pair<int, int>> todo;
    for (int x = x0; x <= x1; ++x) todo.insert(todo.end(), {{x, y0}, {x, y1}});
    for (int y = y0; y <= y1; ++y) todo.insert(todo.end(), {{x0, y}, {x1, y}});
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x < x0 || x > x1 || y < y0 || y > y1) continue;
        char& seen = sky[static_cast<size_t>(y) * frame.width + x];
        if (seen || frame.at(x, y) == 0) continue;
        seen = 1;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    int left = frame.width, top = frame.height, right = -1, bottom = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (!sky[static_cast<size_t>(y) * frame.width + x]) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    const int w = right - left + 1, h = bottom - top + 1;
    // A gap in the outline would let the sky flood the face: what is left
    // must still be a head, not a few stray pixels or the whole frame.
    if (right < 0 || w < kArtSize / 2 || h < kArtSize / 2 || w > kArtSize || h > kArtSize)
        return Fail("the mascot's outline does not close around a head that fits 64 x 64 (found " +
                    std::to_string(std::max(w, 0)) + " x " + std::to_string(std::max(h, 0)) + ")");
    icon.size = kArtSize;
    icon.pixels.assign(kArtSize * kArtSize, kTransparent);
    const int ox = (kArtSize - w) / 2, oy = (kArtSize - h) / 2;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            if (!sky[static_cast<size_t>(y) * frame.width + x])
                icon.pixels[(oy + y - top) * kArtSize + ox + x - left] = frame.at(x, y);
    return true;
}

Icon Enlarge(const Icon& icon, int factor) {
    Icon big{icon.size * factor, std::vector<int>(static_cast<size_t>(icon.size * factor) * icon.size * factor)};
    for (int y = 0; y < big.size; ++y)
        for (int x = 0; x < big.size; ++x)
            big.pixels[y * big.size + x] = icon.pixels[(y / factor) * icon.size + x / factor];
    return big;
}

bool ReadGrid(const std::string& path, int size, size_t colours, Icon& icon) {
    std::ifstream in(path);
    if (!in) return Fail("cannot read " + path);
    icon.size = size;
    icon.pixels.clear();
    std::string line;
    int row = 0;
    for (; std::getline(in, line); ++row) {
        if (static_cast<int>(line.size()) != size)
            return Fail(path + ":" + std::to_string(row + 1) + ": " + std::to_string(line.size()) + " pixels, want " +
                        std::to_string(size));
        for (char c : line) {
            int index = c == '.'               ? kTransparent
                        : c >= '0' && c <= '9' ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                               : -2;
            if (index == -2 || (index >= 0 && static_cast<size_t>(index) >= colours))
                return Fail(path + ":" + std::to_string(row + 1) + ": '" + std::string(1, c) +
                            "' is not a colour of the palette or '.'");
            icon.pixels.push_back(index);
        }
    }
    if (row != size) return Fail(path + ": " + std::to_string(row) + " rows, want " + std::to_string(size));
    return true;
}

// Every size leaves the same share of the icon free above and below the
// head as the one cut from the banner does (3 of 64 at each end): 3/64 of
// the size, rounded down, at the top; the head is centred both ways, to
// within one pixel of the 64 px art (which is 57 rows tall). A grid drawn to
// another margin would look smaller or larger than its neighbours in a
// launcher.
bool HasTheMargin(const Icon& icon) {
    int left = icon.size, top = icon.size, right = -1, bottom = -1;
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x)
            if (icon.pixels[static_cast<size_t>(y) * icon.size + x] != kTransparent)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    const int m = 3 * icon.size / 64, slack = icon.size / 64;
    const int below = icon.size - 1 - bottom, beside = icon.size - 1 - right;
    if (top == m && below >= m && below - m <= slack && std::abs(left - beside) <= slack) return true;
    return Fail("the " + std::to_string(icon.size) + " px icon fills x " + std::to_string(left) + ".." +
                std::to_string(right) + ", y " + std::to_string(top) + ".." + std::to_string(bottom) + ", want " +
                std::to_string(m) + " rows free at the top and the head centred");
}

bool Write(const Icon& icon, const std::vector<host::png::Rgb>& palette, const std::string& path) {
    std::vector<uint8_t> rgba;
    rgba.reserve(icon.pixels.size() * 4);
    for (int p : icon.pixels) {
        const host::png::Rgb c = p == kTransparent ? host::png::Rgb{0, 0, 0} : palette[p];
        rgba.insert(rgba.end(), {c[0], c[1], c[2], static_cast<uint8_t>(p == kTransparent ? 0 : 255)});
    }
    std::string err;
    if (!host::png::WriteRgbaPng(path, icon.size, icon.size, rgba, err)) return Fail(path + ": " + err);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mascot_path, small_dir, out_dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--mascot")
            mascot_path = argv[i + 1];
        else if (arg == "--small")
            small_dir = argv[i + 1];
        else if (arg == "--out")
            out_dir = argv[i + 1];
    }
    if (mascot_path.empty() || small_dir.empty() || out_dir.empty() || argc != 7) {
        std::fprintf(stderr, "usage: make_icons --mascot PNG --small DIR --out DIR\n");
        return 2;
    }
    host::png::IndexedImage frame;
    std::string err;
    if (!host::png::ReadIndexedPng(mascot_path, frame, err)) return Fail(mascot_path + ": " + err), 1;
    if (frame.palette.size() < 16) return Fail(mascot_path + ": its palette has fewer than 16 colours"), 1;
    Icon art;
    if (!CutMascot(frame, art)) return 1;
    std::vector<Icon> icons;
    for (int size : {16, 32, 48}) {
        Icon grid;
        if (!ReadGrid(small_dir + "/mk3-" + std::to_string(size) + ".txt", size, 16, grid)) return 1;
        icons.push_back(grid);
    }
    icons.push_back(art);
    for (int factor : {2, 3, 4, 8}) icons.push_back(Enlarge(art, factor));
    for (const Icon& icon : icons)
        if (!HasTheMargin(icon)) return 1;
    for (const Icon& icon : icons)
        if (!Write(icon, frame.palette, out_dir + "/mk3-" + std::to_string(icon.size) + ".png")) return 1;
    return 0;
}

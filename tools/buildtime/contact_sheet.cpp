// spr_contact: draws the whole art set onto PNG contact sheets, reading the
// .SPR files the program will load (not the PNG sources), so the sheets show
// exactly what the program gets: every block, every strip frame and every
// picture, once for each palette the manifest says it is shown under.
//
//   spr_contact --manifest assets/manifest.txt --data DIR --out DIR [--font unifont.hex]
//
// Writes DIR/<name>.png per data file (scaled 2x) and DIR/all.png with the
// whole set at 1x. Labels use the 8 x 16 ASCII glyphs of a Unifont .hex file
// when one is given.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "art_manifest.h"
#include "host/png/png_io.h"

namespace fs = std::filesystem;
using art::Entry;
using art::Kind;
using host::png::Rgb;

namespace {

const Rgb Background = {36, 36, 44};
const Rgb Frame = {120, 120, 136};
const Rgb Ink = {225, 225, 225};
const Rgb Dim = {150, 150, 160};
// Marks what needs attention: a data file's problem in its heading and the label of a text-only
// item.
const Rgb Warn = {255, 120, 90};

// Holds the 8 x 16 glyphs of printable ASCII. With nothing loaded, Height and Width return 0 and
// Glyph returns null, so the layout code runs unchanged and simply leaves out the text.
class Font {
public:
    bool Load(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            // Four hex digits, a colon and 32 digits make 37 characters, which is an 8-wide glyph.
            // Lines of other lengths, such as the 64-digit ones for 16-wide glyphs, are passed
            // over.
            if (line.size() != 5 + 32 || line[4] != ':') continue;
            const int code = std::stoi(line.substr(0, 4), nullptr, 16);
            if (code < 32 || code > 126) continue;
            std::array<uint8_t, 16> rows{};
            // Each row is two hex digits, starting after the colon: row 3 is read at offset 5 + 6
            // = 11.
            for (int r = 0; r < 16; ++r)
                rows[r] = static_cast<uint8_t>(std::stoi(line.substr(5 + 2 * r, 2), nullptr, 16));
            glyphs_[code] = rows;
        }
        // False also covers a file that could not be opened, since getline then fails at once and
        // no glyph is stored.
        return !glyphs_.empty();
    }
    bool Present() const { return !glyphs_.empty(); }
    int Height() const { return Present() ? 16 : 0; }
    int Width(const std::string& s) const { return Present() ? 8 * static_cast<int>(s.size()) : 0; }
    // The pointer refers into glyphs_, so it is good only as long as the Font is. For a null
    // result Text leaves the character's 8-pixel cell blank.
    const std::array<uint8_t, 16>* Glyph(char c) const {
        const auto it = glyphs_.find(static_cast<unsigned char>(c));
        return it == glyphs_.end() ? nullptr : &it->second;
    }

private:
    std::map<int, std::array<uint8_t, 16>> glyphs_;
};

// An RGB picture that grows downwards as things are added.
class Canvas {
public:
    explicit Canvas(int width) : width_(width) {}
    int Width() const { return width_; }
    int Height() const { return height_; }
    // Never shrinks. The width is fixed, so a new height only appends rows to rgb_ and the pixels
    // already drawn keep their offsets. The new rows must be filled here, because resize would
    // leave them black.
    void Grow(int height) {
        if (height <= height_) return;
        rgb_.resize(static_cast<size_t>(width_) * height * 3);
        for (size_t i = static_cast<size_t>(width_) * height_; i < static_cast<size_t>(width_) * height; ++i)
            std::copy(Background.begin(), Background.end(), rgb_.begin() + 3 * i);
        height_ = height;
    }
    // Pixels off the left, right or top edge are dropped, while one below the bottom makes the
    // picture taller. Callers can therefore draw first and leave the height to follow.
    void Set(int x, int y, const Rgb& c) {
        if (x < 0 || x >= width_ || y < 0) return;
        Grow(y + 1);
        std::copy(c.begin(), c.end(), rgb_.begin() + 3 * (static_cast<size_t>(y) * width_ + x));
    }
    // Only the set bits of a glyph are drawn, bit 7 leftmost, so whatever lies under the text
    // shows through. The text does not wrap here; Heading breaks its lines beforehand.
    void Text(const Font& font, int x, int y, const std::string& s, const Rgb& c) {
        for (size_t i = 0; i < s.size(); ++i)
            if (const auto* g = font.Glyph(s[i]))
                for (int r = 0; r < 16; ++r)
                    for (int b = 0; b < 8; ++b)
                        if ((*g)[r] & (0x80 >> b)) Set(x + 8 * static_cast<int>(i) + b, y + r, c);
    }
    // The w x h size includes the outline itself, so the far edges lie at x + w - 1 and y + h - 1,
    // leaving w - 2 by h - 2 pixels inside.
    void Box(int x, int y, int w, int h, const Rgb& c) {
        for (int i = 0; i < w; ++i) Set(x + i, y, c), Set(x + i, y + h - 1, c);
        for (int j = 0; j < h; ++j) Set(x, y + j, c), Set(x + w - 1, y + j, c);
    }
    bool Save(const std::string& path, std::string& err) {
        // Gives an untouched canvas one background row, so the writer is not handed a picture of
        // height 0.
        Grow(1);
        return host::png::WriteRgbPng(path, width_, height_, rgb_, err);
    }

private:
    int width_;
    int height_ = 0;
    std::vector<uint8_t> rgb_;
};

// Scales a 0..63 level to 0..255, with the 31 rounding to the nearest value: 0 gives 0, 32 gives
// 8191 / 63 = 130 and 63 gives 255.
Rgb ToRgb(const std::array<uint8_t, 3>& dac) {
    Rgb c;
    for (int i = 0; i < 3; ++i) c[i] = static_cast<uint8_t>((dac[i] * 255 + 31) / 63);
    return c;
}

// The picture is borrowed, not owned, and has to outlive the call to Add that draws it.
struct Item {
    std::string label;
    const art::DecodedBlock* image = nullptr;  // null: a text-only note
};

// Lays out headings and labelled images left to right, wrapping at the
// canvas width.
class Sheet {
public:
    // Keeps references to the canvas and the font, so both must outlive the sheet. The scale
    // enlarges pictures only, never text.
    Sheet(Canvas& canvas, const Font& font, int scale) : c_(canvas), font_(font), scale_(scale) {}

    void Heading(const std::string& text, const Rgb& colour) {
        NewRow();
        // Wrap long lines at spaces.
        const int per_line = std::max(1, (c_.Width() - 2 * Margin) / 8);
        std::istringstream words(text);
        std::string line, w;
        // Draws the collected line and moves down past it. It does nothing on an empty line, so
        // the last call after the loop adds no blank line to an empty heading.
        auto flush = [&] {
            if (line.empty()) return;
            c_.Text(font_, Margin, y_, line, colour);
            y_ += font_.Height() + 2;
            line.clear();
        };
        while (words >> w) {
            // The 1 counts the joining space. A word longer than a whole line is not split: it
            // gets a line to itself and Set cuts it off at the right edge.
            if (!line.empty() && static_cast<int>(line.size() + 1 + w.size()) > per_line) flush();
            line += (line.empty() ? "" : " ") + w;
        }
        flush();
        c_.Grow(y_);
    }

    void Add(const Item& item, const art::Palette& pal) {
        // The 2 extra pixels are the one-pixel frame on either side; the picture itself starts at
        // x_ + 1, y_ + 1.
        const int iw = item.image ? item.image->width * scale_ + 2 : 0;
        const int ih = item.image ? item.image->height * scale_ + 2 : 0;
        // The cell is as wide as the wider of picture and label, so a long label under a narrow
        // frame does not run into the next item.
        const int w = std::max(iw, font_.Width(item.label));
        const int h = ih + (font_.Present() ? font_.Height() + 2 : 0);
        // The first test keeps an item that is too wide for any row from being pushed down again:
        // at the left margin it is placed regardless.
        if (x_ > Margin && x_ + w > c_.Width() - Margin) NewRow();
        if (item.image) {
            const art::DecodedBlock& b = *item.image;
            c_.Box(x_, y_, iw, ih, Frame);
            for (int y = 0; y < b.height; ++y)
                for (int x = 0; x < b.width; ++x) {
                    // The mask keeps the index within the 16 palette entries whatever byte the
                    // decoder left in the pixel.
                    const Rgb colour = ToRgb(pal[b.pixels[static_cast<size_t>(y) * b.width + x] & 15]);
                    for (int sy = 0; sy < scale_; ++sy)
                        for (int sx = 0; sx < scale_; ++sx)
                            c_.Set(x_ + 1 + x * scale_ + sx, y_ + 1 + y * scale_ + sy, colour);
                }
        }
        c_.Text(font_, x_, y_ + ih + 1, item.label, item.image ? Dim : Warn);
        c_.Grow(y_ + h);
        x_ += w + Gap;
        // The tallest item decides how far NewRow moves down, so rows with frames of mixed heights
        // do not overlap.
        row_h_ = std::max(row_h_, h);
    }

    void Space(int h) {
        NewRow();
        y_ += h;
        c_.Grow(y_);
    }

private:
    static constexpr int Margin = 8;
    static constexpr int Gap = 10;
    Canvas& c_;
    const Font& font_;
    int scale_;
    int x_ = Margin;
    int y_ = Margin;
    int row_h_ = 0;

    // Moves down only if the row holds something, so calling it twice, as a Heading after a Space
    // does, adds no second gap.
    void NewRow() {
        if (row_h_ > 0) y_ += row_h_ + Gap;
        x_ = Margin;
        row_h_ = 0;
    }
};

std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// Lists each position with its frames, runs shortened to ranges: frames 1, 2, 3, 5 at 40,16 become
// "40,16:1-3,5". A placement without frames shows its position alone.
std::string Placements(const Entry& e) {
    std::string s = "placed at";
    for (const art::Placement& p : e.placements) {
        s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (!p.frames.empty()) {
            s += ":";
            for (size_t i = 0; i < p.frames.size(); ++i) {
                // j runs to the end of the consecutive frames that start at i; setting i to j
                // afterwards lets the loop's ++i step to the next run.
                size_t j = i;
                while (j + 1 < p.frames.size() && p.frames[j + 1] == p.frames[j] + 1) ++j;
                if (i > 0) s += ",";
                s += std::to_string(p.frames[i]);
                if (j > i) s += "-" + std::to_string(p.frames[j]);
                i = j;
            }
        }
    }
    return s;
}

// The decoded content of one data file.
struct Art {
    // True once the file could be read, even if its content then proves malformed. main counts the
    // files where it is false as missing and writes no sheet of their own for them.
    bool present = false;
    std::string problem;                                            // why it could not be read, if it could not
    std::vector<std::pair<std::string, art::DecodedBlock>> pieces;  // label, picture
    std::string summary;
};

// Binary mode matters because the lengths, offsets and CR LF pairs are checked byte by byte. False
// means the file could not be opened; an empty file gives true and no bytes.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Each failed check sets problem and returns at once, so a problem never comes with pieces to
// draw.
Art Decode(const Entry& e, const fs::path& data_dir) {
    Art a;
    std::vector<uint8_t> bytes;
    if (!ReadFile(data_dir / e.name, bytes)) {
        a.problem = "not built (no source yet?)";
        return a;
    }
    a.present = true;
    if (e.kind == Kind::Picture) {
        // Lines led by a 0 byte and ended by CR LF.
        std::vector<std::string> lines(1);
        // Zero bytes are dropped wherever they stand. A CR not followed by LF stays in the line as
        // data.
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == 0) continue;
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
                lines.emplace_back();
                ++i;
            } else {
                lines.back().push_back(static_cast<char>(bytes[i]));
            }
        }
        if (lines.size() < 3 || lines[0] != std::string("Picture for VUMEX+.") + '\x1b') {
            a.problem = "not a picture file";
            return a;
        }
        art::DecodedBlock b;
        // atoi gives 0 for text that is not a number, which the check below then rejects.
        b.width = std::atoi(lines[1].c_str());
        b.height = std::atoi(lines[2].c_str());
        // The title, width and height lines come before the rows, so a picture 200 rows high needs
        // at least 203 lines.
        if (b.width < 1 || b.height < 1 || lines.size() < static_cast<size_t>(b.height) + 3) {
            a.problem = "picture rows missing";
            return a;
        }
        // Pixels start at 0, which is what the right end of a row shorter than the width keeps.
        b.pixels.assign(static_cast<size_t>(b.width) * b.height, 0);
        // A pixel is stored as its colour plus 100, so 'd' (100) is colour 0 and 's' (115) is
        // colour 15.
        for (int y = 0; y < b.height; ++y)
            for (int x = 0; x < b.width && x < static_cast<int>(lines[y + 3].size()); ++x)
                b.pixels[static_cast<size_t>(y) * b.width + x] = static_cast<uint8_t>(lines[y + 3][x] - 100);
        a.summary = "picture " + Size(b.width, b.height) + ", room for " + std::to_string(e.capacity) + " rows";
        a.pieces.emplace_back(Size(b.width, b.height), std::move(b));
        return a;
    }
    if (bytes.size() < 7 || bytes[0] != 0xFD) {
        a.problem = "not a block file";
        return a;
    }
    // Low byte first: 0x34 then 0x12 is 0x1234 = 4660, and the file must then be exactly 4667
    // bytes long.
    const size_t length = bytes[5] | bytes[6] << 8;
    if (bytes.size() != 7 + length) {
        a.problem = "length " + std::to_string(bytes.size()) + " is not 7 + L = " + std::to_string(7 + length);
        return a;
    }
    // With the 7 header bytes gone, the offsets given to DecodeBlock count from the start of the
    // content.
    std::vector<uint8_t> data(bytes.begin() + 7, bytes.end());
    if (e.kind == Kind::Block) {
        art::DecodedBlock b;
        if (!art::DecodeBlock(data, 0, b)) {
            a.problem = "block runs past the end of the file";
            return a;
        }
        a.summary = "block " + Size(b.width, b.height);
        a.pieces.emplace_back(Size(b.width, b.height), std::move(b));
        return a;
    }
    const std::vector<bool> placed = art::PlacedFrames(e);
    int shown = 0;
    std::string size;
    // Frame 0 is not looked at, so the drawn count in the summary is at most frames - 1.
    for (int f = 1; f < e.frames; ++f) {
        art::DecodedBlock b;
        // Frames have a fixed stride counted in 16-bit words: with 130 words a frame, frame 3
        // starts at byte 780.
        const size_t at = 2 * static_cast<size_t>(e.words) * f;
        // The offset is tested before decoding, so a strip that ends early gives absent frames
        // rather than a failure of the whole file.
        const bool has = at < data.size() && art::DecodeBlock(data, at, b) && b.width > 0 && b.height > 0;
        if (!has) {
            // An absent frame matters only if the manifest places it. The default block stands for
            // "no picture", which Draw turns into a text-only note by its width.
            if (placed[f]) a.pieces.emplace_back(std::to_string(f) + " EMPTY", art::DecodedBlock{});
            continue;
        }
        ++shown;
        if (size.empty()) size = Size(b.width, b.height);
        a.pieces.emplace_back(std::to_string(f) + (placed[f] ? "" : " unused"), std::move(b));
    }
    // Each mask/image pair laid the way the finale lays it, over a plain
    // field of colour 12 (the middle tone of the shaded face).
    for (const auto& [m, i] : e.masks) {
        art::DecodedBlock mask, image;
        const size_t col = 2 * static_cast<size_t>(e.words);
        // The loop below indexes both blocks by the same k, so pairs that do not decode or differ
        // in size are left out.
        if (!art::DecodeBlock(data, col * m, mask) || !art::DecodeBlock(data, col * i, image) || mask.width == 0 ||
            mask.width != image.width || mask.height != image.height)
            continue;
        art::DecodedBlock laid = mask;
        // The mask says which bits of the field survive, and the image is then XORed in. Mask 15
        // with image 0 keeps 12, mask 0 with image 5 gives 5, and mask 15 with image 5 gives 12 ^
        // 5 = 9.
        for (size_t k = 0; k < laid.pixels.size(); ++k)
            laid.pixels[k] = static_cast<uint8_t>((12 & mask.pixels[k]) ^ image.pixels[k]);
        a.pieces.emplace_back(std::to_string(m) + "+" + std::to_string(i) + " laid", std::move(laid));
    }
    a.summary = "strip " + std::to_string(e.words) + " words x " + std::to_string(e.frames) + " frames, " +
                std::to_string(shown) + " drawn" + (size.empty() ? "" : ", " + size);
    return a;
}

// Runs twice for a file that is present, once on the common sheet and once on its own, from the
// same decoded Art.
void Draw(Sheet& sheet, const Entry& e, const Art& a) {
    sheet.Heading(e.name + "  " + (a.present && a.problem.empty() ? a.summary : a.problem),
                  a.problem.empty() ? Ink : Warn);
    if (!a.problem.empty()) return;
    sheet.Heading(Placements(e), Dim);
    for (const std::string& pname : e.palettes) {
        const art::NamedPalette* pal = art::FindPalette(pname);
        sheet.Heading("palette " + pname + " (" + pal->meaning + ")", Dim);
        // The binding refers to the element inside a.pieces, so the address passed on stays good
        // while Add draws it.
        for (const auto& [label, block] : a.pieces) sheet.Add({label, block.width > 0 ? &block : nullptr}, pal->levels);
    }
    sheet.Space(6);
}

std::string SheetName(const std::string& name) {
    std::string s = art::detail::Lower(name);
    // The test is > 4, not >= 4, so a name that is only the extension is not cut to nothing.
    // "TITLE.SPR" becomes "title".
    if (s.size() > 4 && s.substr(s.size() - 4) == ".spr") s.resize(s.size() - 4);
    return s;
}

int Usage() {
    std::cerr << "usage: spr_contact --manifest FILE --data DIR --out DIR [--font unifont.hex]\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest, data_dir, out_dir, font_path;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Every option takes a value, so an option standing last is refused before its name is
        // looked at.
        if (i + 1 >= argc) return Usage();
        if (a == "--manifest")
            manifest = argv[++i];
        else if (a == "--data")
            data_dir = argv[++i];
        else if (a == "--out")
            out_dir = argv[++i];
        else if (a == "--font")
            font_path = argv[++i];
        else
            return Usage();
    }
    if (manifest.empty() || data_dir.empty() || out_dir.empty()) return Usage();
    std::vector<Entry> entries;
    std::vector<std::string> errors;
    if (!art::ReadManifest(manifest, entries, errors)) {
        for (const std::string& m : errors) std::cerr << m << "\n";
        return 1;
    }
    Font font;
    if (!font_path.empty() && !font.Load(font_path))
        std::cerr << "spr_contact: warning: no glyphs in " << font_path << ", sheets without labels\n";
    std::error_code ec;
    // The error_code form does not throw; Save reports for itself whether each sheet could be
    // written.
    fs::create_directories(out_dir, ec);

    Canvas all(1600);
    Sheet all_sheet(all, font, 1);
    all_sheet.Heading("mk3 art set: " + std::to_string(entries.size()) + " data files", Ink);
    all_sheet.Space(4);
    int missing = 0, failed = 0;
    for (const Entry& e : entries) {
        const Art a = Decode(e, data_dir);
        if (!a.present) ++missing;
        Draw(all_sheet, e, a);
        // A file that is not built still has its warning line on the common sheet, drawn just
        // above.
        if (!a.present) continue;
        int widest = 0;
        for (const auto& piece : a.pieces) widest = std::max(widest, piece.second.width);
        // Doubles the pictures only while the widest still fits in 1400 pixels: 680 gives exactly
        // 1400 and scale 2, 681 gives 1402 and scale 1.
        const int scale = widest * 2 + 40 <= 1400 ? 2 : 1;
        // The 40 leaves room for the margins and the frame. A 320-wide picture at scale 2 needs
        // 680 and gets the minimum of 800; a 640-wide one gets 1320.
        Canvas one(std::max(800, std::min(1400, widest * scale + 40)));
        Sheet sheet(one, font, scale);
        Draw(sheet, e, a);
        std::string err;
        const fs::path path = fs::path(out_dir) / (SheetName(e.name) + ".png");
        // A sheet that cannot be written is counted and the rest still go ahead, so one run
        // reports every such error.
        if (!one.Save(path.string(), err)) {
            std::cerr << path.string() << ": error: " << err << "\n";
            ++failed;
        }
    }
    std::string err;
    const fs::path path = fs::path(out_dir) / "all.png";
    if (!all.Save(path.string(), err)) {
        std::cerr << path.string() << ": error: " << err << "\n";
        ++failed;
    }
    std::cout << "contact sheets in " << out_dir << ": " << entries.size() - missing << " of " << entries.size()
              << " data files drawn";
    if (missing) std::cout << " (" << missing << " not built yet)";
    std::cout << "\n";
    // Only sheets that could not be written make the run fail; data files not built yet are just
    // counted in the message.
    return failed ? 1 : 0;
}

// What the art tools share: the manifest that names every data file, the
// palettes the pictures are shown under (taken from the program, which
// links in), and the block layout.
//
// Manifest syntax (assets/manifest.txt): '#' starts a comment; an entry
// starts at the beginning of a line with the data file name and its kind,
// then key=value words; lines that start with blanks continue the entry.
//
//   NAME.SPR  block    source=<file>.png  palette=P[,P...]  at=X,Y ...
//   NAME.SPR  strip    source=<dir>/      words=N frames=F  palette=...
//                      at=X,Y:FRAMES ...  (FRAMES: 1-5 or 1,4 or 2)
//   NAME.SPR  picture  source=<file>.png  capacity=ROWS     palette=... at=X,Y
//
// A strip whose frames are laid as mask (put with And) and image (then put
// with Xor) names the pairs: mask=1:4,2:5,3:6.
//
// The build scripts read only "NAME KIND source=..." from the first line of
// an entry, so those three stay together and in that order.
#pragma once
#include <array>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "face/boards.h"
#include "face/finale.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "platform/graphics.h"
#include "platform/screen_state.h"

namespace art {

// The screen the pictures are placed on is the program's own.
using ::ScreenHeight;
using ::ScreenWidth;

enum class Kind { Block, Strip, Picture };

struct Placement {
    int x = 0;
    int y = 0;
    std::vector<int> frames;  // strips only
};

struct Entry {
    std::string name;  // data file name as the program spells it
    Kind kind = Kind::Block;
    std::string source;  // relative to the art folder; strips end in '/'
    int words = 0;       // strip: words per frame (R + 1)
    int frames = 0;      // strip: F
    int capacity = 0;    // picture: most rows the reader holds
    std::vector<std::string> palettes;
    std::vector<Placement> placements;
    std::vector<std::pair<int, int>> masks;  // strip: (mask frame, image frame)
    int line = 0;
};

// ---- palettes -------------------------------------------------------------

// 16 entries of 6-bit DAC levels, as the DAC holds them.
using Palette = platform::DacLevels;

struct NamedPalette {
    const char* name;
    const char* meaning;
    Palette levels;
};

namespace detail {

inline Palette Levels(const ::Palette& pal) {
    Palette levels{};
    for (int i = 0; i < 16; ++i)
        levels[i] = {static_cast<uint8_t>(pal.red[i]), static_cast<uint8_t>(pal.green[i]),
                     static_cast<uint8_t>(pal.blue[i])};
    return levels;
}

inline Palette Preset(int16_t n) {
    ::Palette pal{};
    GetPresetPalette(n, pal);
    return Levels(pal);
}

inline Palette Board() {
    ::Palette pal{};
    GetBoardPalette(pal);
    return Levels(pal);
}

inline Palette Afterword(int16_t stage) {
    ::Palette pal{};
    GetAfterwordPalette(stage, pal);
    return Levels(pal);
}

}  // namespace detail

// The palettes a picture can be shown under, as the program builds them.
inline const std::vector<NamedPalette>& Palettes() {
    static const std::vector<NamedPalette> table{
        {"preset1", "title scene", detail::Preset(1)},
        {"preset2", "logo scene", detail::Preset(2)},
        {"preset4", "reveal and finale", detail::Preset(4)},
        {"board", "boards 1 to 5", detail::Board()},
        {"afterword", "afterword page as shown", detail::Afterword(AfterwordShown)},
        {"afterword-line4", "afterword page after line 4", detail::Afterword(AfterwordLine4)},
        {"afterword-line8", "afterword page after line 8", detail::Afterword(AfterwordLine8)},
        {"signature", "afterword page, entry 5 faded in", detail::Afterword(AfterwordSigned)},
    };
    return table;
}

inline const NamedPalette* FindPalette(const std::string& name) {
    for (const NamedPalette& p : Palettes())
        if (name == p.name) return &p;
    return nullptr;
}

// ---- the block layout -----------------------------------------------------

inline int PlaneBytes(int width) { return (width + 7) / 8; }
inline int BlockWords(int width, int height) { return 2 + 2 * PlaneBytes(width) * height; }

// W and H words, then per pixel row four plane rows of B bytes, bit 7 the
// leftmost pixel; bits past the width stay 0.
template <class Pixel>
std::vector<uint8_t> EncodeBlock(int width, int height, Pixel pixel) {
    const int b = PlaneBytes(width);
    std::vector<uint8_t> out(4 + 4 * static_cast<size_t>(b) * height, 0);
    out[0] = static_cast<uint8_t>(width & 0xFF);
    out[1] = static_cast<uint8_t>(width >> 8);
    out[2] = static_cast<uint8_t>(height & 0xFF);
    out[3] = static_cast<uint8_t>(height >> 8);
    size_t at = 4;
    for (int y = 0; y < height; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int j = 0; j < b; ++j, ++at)
                for (int k = 0; k < 8; ++k) {
                    const int x = 8 * j + k;
                    if (x < width && ((pixel(x, y) >> plane) & 1)) out[at] |= 0x80 >> k;
                }
    return out;
}

struct DecodedBlock {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Reads the block that starts at byte `at` of data. False if the data ends
// before the block does.
inline bool DecodeBlock(const std::vector<uint8_t>& data, size_t at, DecodedBlock& block) {
    if (at + 4 > data.size()) return false;
    const int w = data[at] | data[at + 1] << 8;
    const int h = data[at + 2] | data[at + 3] << 8;
    const int b = PlaneBytes(w);
    if (at + 4 + 4 * static_cast<size_t>(b) * h > data.size()) return false;
    block.width = w;
    block.height = h;
    block.pixels.assign(static_cast<size_t>(w) * h, 0);
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 4; ++plane)
            for (int x = 0; x < w; ++x) {
                const uint8_t byte = data[at + 4 + (static_cast<size_t>(y) * 4 + plane) * b + x / 8];
                if (byte & (0x80 >> (x % 8))) block.pixels[static_cast<size_t>(y) * w + x] |= 1 << plane;
            }
    return true;
}

// ---- the manifest ---------------------------------------------------------

namespace detail {

inline bool ParseInt(const std::string& s, int& value) {
    if (s.empty() || s.size() > 6) return false;
    size_t i = s[0] == '-' ? 1 : 0;
    if (i == s.size()) return false;
    for (size_t k = i; k < s.size(); ++k)
        if (!std::isdigit(static_cast<unsigned char>(s[k]))) return false;
    value = std::stoi(s);
    return true;
}

inline std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, sep)) parts.push_back(part);
    if (!s.empty() && s.back() == sep) parts.push_back("");
    return parts;
}

// "1-5", "1,4", "2" -> frame numbers.
inline bool ParseFrames(const std::string& s, std::vector<int>& frames) {
    for (const std::string& item : Split(s, ',')) {
        const size_t dash = item.find('-');
        int a = 0, b = 0;
        if (dash == std::string::npos) {
            if (!ParseInt(item, a) || a < 0) return false;
            frames.push_back(a);
        } else {
            if (!ParseInt(item.substr(0, dash), a) || !ParseInt(item.substr(dash + 1), b) || a < 0 || b < a)
                return false;
            for (int f = a; f <= b; ++f) frames.push_back(f);
        }
    }
    return !frames.empty();
}

inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace detail

// Reads and checks the manifest. On failure errors holds lines of the form
// "<path>:<line>: error: <reason>" and the result is false.
inline bool ReadManifest(const std::string& path, std::vector<Entry>& entries, std::vector<std::string>& errors) {
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": error: cannot open the manifest");
        return false;
    }
    auto fail = [&](int line, const std::string& why) {
        errors.push_back(path + ":" + std::to_string(line) + ": error: " + why);
    };
    std::string text;
    int number = 0;
    Entry* current = nullptr;
    while (std::getline(in, text)) {
        ++number;
        if (const size_t hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::vector<std::string> tokens;
        for (std::string w; words >> w;) tokens.push_back(w);
        if (tokens.empty()) continue;
        size_t first = 0;
        if (!std::isspace(static_cast<unsigned char>(text[0]))) {
            if (tokens.size() < 2) {
                fail(number, "an entry needs a file name and a kind");
                current = nullptr;
                continue;
            }
            Entry e;
            e.name = tokens[0];
            e.line = number;
            if (tokens[1] == "block")
                e.kind = Kind::Block;
            else if (tokens[1] == "strip")
                e.kind = Kind::Strip;
            else if (tokens[1] == "picture")
                e.kind = Kind::Picture;
            else
                fail(number, "unknown kind '" + tokens[1] + "' (block, strip or picture)");
            entries.push_back(e);
            current = &entries.back();
            first = 2;
        } else if (!current) {
            fail(number, "continuation line without an entry");
            continue;
        }
        for (size_t t = first; t < tokens.size(); ++t) {
            const std::string& tok = tokens[t];
            const size_t eq = tok.find('=');
            if (eq == std::string::npos) {
                fail(number, "expected key=value, found '" + tok + "'");
                continue;
            }
            const std::string key = tok.substr(0, eq), value = tok.substr(eq + 1);
            Entry& e = *current;
            if (key == "source") {
                e.source = value;
            } else if (key == "words" || key == "frames" || key == "capacity") {
                int v = 0;
                if (!detail::ParseInt(value, v) || v <= 0) {
                    fail(number, key + " must be a positive number");
                    continue;
                }
                (key == "words" ? e.words : key == "frames" ? e.frames : e.capacity) = v;
            } else if (key == "palette") {
                for (const std::string& p : detail::Split(value, ',')) {
                    if (!FindPalette(p)) fail(number, "unknown palette '" + p + "'");
                    e.palettes.push_back(p);
                }
            } else if (key == "at") {
                Placement p;
                const size_t colon = value.find(':');
                const std::vector<std::string> xy = detail::Split(value.substr(0, colon), ',');
                if (xy.size() != 2 || !detail::ParseInt(xy[0], p.x) || !detail::ParseInt(xy[1], p.y)) {
                    fail(number, "placement '" + value + "' is not X,Y");
                    continue;
                }
                if (colon != std::string::npos && !detail::ParseFrames(value.substr(colon + 1), p.frames)) {
                    fail(number, "placement '" + value + "' has a bad frame list");
                    continue;
                }
                e.placements.push_back(p);
            } else if (key == "mask") {
                for (const std::string& pair : detail::Split(value, ',')) {
                    const std::vector<std::string> mi = detail::Split(pair, ':');
                    int m = 0, i = 0;
                    if (mi.size() != 2 || !detail::ParseInt(mi[0], m) || !detail::ParseInt(mi[1], i) || m < 0 ||
                        i < 0) {
                        fail(number, "mask pair '" + pair + "' is not MASK:IMAGE");
                        continue;
                    }
                    e.masks.emplace_back(m, i);
                }
            } else {
                fail(number, "unknown key '" + key + "'");
            }
        }
    }
    // Whole-entry checks.
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        for (size_t j = 0; j < i; ++j)
            if (detail::Lower(entries[j].name) == detail::Lower(e.name))
                fail(e.line, e.name + " is listed twice (names are looked up without regard to case)");
        if (e.source.empty()) fail(e.line, e.name + " names no source");
        const bool dir = !e.source.empty() && e.source.back() == '/';
        if (e.kind == Kind::Strip) {
            if (!dir) fail(e.line, e.name + ": a strip's source is a folder ending in '/'");
            if (e.words <= 0 || e.frames <= 0) fail(e.line, e.name + ": a strip needs words= and frames=");
        } else if (dir || e.source.size() < 5 || e.source.substr(e.source.size() - 4) != ".png") {
            fail(e.line, e.name + ": the source is one .png file");
        }
        if (!e.masks.empty() && e.kind != Kind::Strip) fail(e.line, e.name + ": only strips have mask pairs");
        for (const auto& [m, i] : e.masks)
            if (m >= e.frames || i >= e.frames)
                fail(e.line,
                     e.name + ": mask pair " + std::to_string(m) + ":" + std::to_string(i) + " is beyond its frames");
        if (e.kind == Kind::Picture && e.capacity <= 0) fail(e.line, e.name + ": a picture needs capacity=");
        if (e.palettes.empty()) fail(e.line, e.name + " names no palette");
        if (e.placements.empty()) fail(e.line, e.name + " has no placement");
        for (const Placement& p : e.placements) {
            if (e.kind == Kind::Strip && p.frames.empty())
                fail(e.line, e.name + ": a strip placement names its frames (at=X,Y:FRAMES)");
            if (e.kind != Kind::Strip && !p.frames.empty())
                fail(e.line, e.name + ": only strip placements name frames");
            for (int f : p.frames)
                if (e.frames > 0 && f >= e.frames)
                    fail(e.line, e.name + ": placed frame " + std::to_string(f) + " is beyond its " +
                                     std::to_string(e.frames) + " frames");
        }
    }
    return errors.empty();
}

inline const Entry* FindEntry(const std::vector<Entry>& entries, const std::string& name) {
    for (const Entry& e : entries)
        if (detail::Lower(e.name) == detail::Lower(name)) return &e;
    return nullptr;
}

// Frames of a strip that some placement shows.
inline std::vector<bool> PlacedFrames(const Entry& e) {
    std::vector<bool> placed(static_cast<size_t>(e.frames > 0 ? e.frames : 0), false);
    for (const Placement& p : e.placements)
        for (int f : p.frames)
            if (f >= 0 && f < e.frames) placed[f] = true;
    return placed;
}

}  // namespace art

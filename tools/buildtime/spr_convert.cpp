// spr_convert: turns the indexed PNG sources under assets/art into the .SPR
// data files the program loads, after checking every rule the program
// relies on (strip column sizes, picture capacities, colours 0..15, every
// placement on the screen).
//
//   spr_convert --manifest assets/manifest.txt --art assets/art --out DIR NAME...
//   spr_convert ... --all
//
// Each problem is reported as "<file>: error: <reason>", the file being the
// source PNG (or the manifest); any problem gives exit status 1 and leaves
// no output file for that entry, so the build stops instead of shipping a
// file the program would misdraw.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "art_manifest.h"
#include "host/png/png_io.h"

namespace fs = std::filesystem;
using art::Entry;
using art::Kind;

namespace {

// Turns manifest entries into output files: main resolves the wanted entries and hands them one by
// one to a Converter. Convert picks the builder for the entry's kind, which loads the PNG sources,
// checks them and returns the finished bytes. Problems travel through the shared errors_ count
// rather than through the returned bytes, so a builder can go on checking after a fault and report
// several at once. Convert reads that count after the builder returns and before it touches the
// output, so a new check has to go through Fail to stop an entry.
class Converter {
public:
    Converter(fs::path art_dir, fs::path out_dir) : art_(std::move(art_dir)), out_(std::move(out_dir)) {}

    // Converts one entry; true when it was written.
    bool Convert(const Entry& e) {
        // The count is per entry, so a refused entry does not cause the ones after it to be
        // refused too.
        errors_ = 0;
        std::vector<uint8_t> data;
        switch (e.kind) {
            case Kind::Block: data = MakeBlock(e); break;
            case Kind::Strip: data = MakeStrip(e); break;
            case Kind::Picture: data = MakePicture(e); break;
        }
        const fs::path target = out_ / e.name;
        std::error_code ec;
        // The size of data says nothing about success: MakeBlock still returns a full block when a
        // placement was off the screen, and the count is what refuses it.
        if (errors_ > 0) {
            fs::remove(target, ec);  // a stale file must not stand in for a refused one
            return false;
        }
        // The bytes go to a neighbour in the same directory first, so the rename stays on one file
        // system and the target is not seen half written.
        const fs::path temp = out_ / (e.name + ".part");
        {
            // The inner scope closes the stream, and so flushes it, before the rename below moves
            // the file.
            std::ofstream file(temp, std::ios::binary | std::ios::trunc);
            file.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
            if (!file) return Fail(temp, "cannot write the output file");
        }
        fs::rename(temp, target, ec);
        if (ec) return Fail(target, "cannot write the output file: " + ec.message());
        return true;
    }

private:
    fs::path art_;
    fs::path out_;
    int errors_ = 0;

    // Reports and counts in one step. It returns false so that a bool method can write "return
    // Fail(...)"; the builders call it as a plain statement and carry on or return empty data.
    bool Fail(const fs::path& file, const std::string& why) {
        std::cerr << file.string() << ": error: " << why << "\n";
        ++errors_;
        return false;
    }

    static std::string Size(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }
    static std::string Point(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

    // Reads a source and checks what every picture must satisfy.
    bool Load(const fs::path& path, host::png::IndexedImage& img) {
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) return Fail(path, "missing source (the file does not exist)");
        std::string err;
        if (!host::png::ReadIndexedPng(path.string(), img, err)) return Fail(path, err);
        if (img.width < 1 || img.height < 1) return Fail(path, "the picture is empty");
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x)
                if (img.at(x, y) > 15)
                    return Fail(path, "pixel " + Point(x, y) + " has colour index " + std::to_string(img.at(x, y)) +
                                          "; only colours 0..15 exist");
        return true;
    }

    // A picture of w x h placed at (x, y) must lie wholly on the screen.
    bool CheckOnScreen(const fs::path& path, const Entry& e, const art::Placement& p, int w, int h,
                       const std::string& what) {
        // The last covered column and row, inclusive, hence the - 1: a picture 64 wide at x = 576
        // ends at 639 and fits, while at x = 577 it ends at 640 and is refused.
        const int right = p.x + w - 1, bottom = p.y + h - 1;
        if (p.x >= 0 && p.y >= 0 && right < art::ScreenWidth && bottom < art::ScreenHeight) return true;
        return Fail(path, what + " (" + Size(w, h) + ") placed at " + Point(p.x, p.y) + " by " + e.name +
                              " would cover " + Point(p.x, p.y) + " to " + Point(right, bottom) +
                              ", off the 640 x 480 screen (x 0..639, y 0..479)");
    }

    static void Append(std::vector<uint8_t>& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

    // The length goes low byte first into two bytes, so callers must refuse anything above 65535
    // beforehand or the high part would be lost. 1030 (0x0406) is stored as 06 04.
    static std::vector<uint8_t> Header(size_t length) {
        // Marker, then the segment and offset words the original writer
        // recorded (unused by the reader, written as 0), then L.
        return {0xFD, 0, 0, 0, 0, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    }

    static std::vector<uint8_t> Encode(const host::png::IndexedImage& img) {
        return art::EncodeBlock(img.width, img.height, [&](int x, int y) { return img.at(x, y); });
    }

    std::vector<uint8_t> MakeBlock(const Entry& e) {
        const fs::path path = art_ / e.source;
        host::png::IndexedImage img;
        if (!Load(path, img)) return {};
        // The result is ignored on purpose of the loop: each bad placement is reported, and
        // errors_ carries the refusal to Convert.
        for (const art::Placement& p : e.placements) CheckOnScreen(path, e, p, img.width, img.height, "the picture");
        const std::vector<uint8_t> block = Encode(img);
        if (block.size() > 0xFFFF) {
            Fail(path,
                 "the block takes " + std::to_string(block.size()) + " bytes, more than a block file can hold (65535)");
            return {};
        }
        std::vector<uint8_t> out = Header(block.size());
        out.insert(out.end(), block.begin(), block.end());
        return out;
    }

    std::vector<uint8_t> MakeStrip(const Entry& e) {
        const fs::path dir = art_ / e.source;
        // Sorted by frame number, whatever order the directory is listed in; the size comparison
        // and the search for the last frame below both use that order.
        std::map<int, fs::path> sources;  // frame -> file
        std::error_code ec;
        if (fs::is_directory(dir, ec)) {
            for (const fs::directory_entry& d : fs::directory_iterator(dir, ec)) {
                if (d.path().extension() != ".png") continue;
                const std::string stem = d.path().stem().string();
                int f = 0;
                // Comparing the number's text with the stem admits one spelling per frame: "03" is
                // refused, so it cannot compete with "3" for the same slot.
                if (!art::detail::ParseInt(stem, f) || f < 0 || std::to_string(f) != stem) {
                    Fail(d.path(), "a frame file is named by its frame number (" + e.source + "3.png)");
                    continue;
                }
                sources[f] = d.path();
            }
        }
        if (sources.empty()) {
            Fail(dir, "missing source: no frame PNGs (" + e.source + "<frame>.png) for " + e.name);
            return {};
        }
        // Each frame owns a fixed column of this many bytes, and its place follows from its number
        // alone. With 100 words per frame a column is 200 bytes, and frame 3 starts at data byte
        // 600.
        const size_t column_bytes = 2 * static_cast<size_t>(e.words);
        std::map<int, host::png::IndexedImage> images;
        // These point into the two maps. Adding to a std::map does not move its elements, so they
        // stay valid while later frames are loaded.
        const fs::path* first_path = nullptr;
        const host::png::IndexedImage* first = nullptr;
        for (const auto& [f, path] : sources) {
            if (f >= e.frames) {
                Fail(path, "more frames than the strip: " + e.name + " has frames 0.." + std::to_string(e.frames - 1) +
                               ", so frame " + std::to_string(f) + " would make the file " +
                               std::to_string(column_bytes * (f + 1)) + " data bytes, longer than its strip of " +
                               std::to_string(column_bytes * e.frames));
                continue;
            }
            host::png::IndexedImage img;
            if (!Load(path, img)) continue;
            // The size is in 16-bit words, as e.words is. If a row takes 8 bytes per plane, 64
            // rows need 2 + 2*8*64 = 1026 words, or 2052 bytes. A larger block would run into the
            // next frame's column.
            const int need = art::BlockWords(img.width, img.height);
            if (need > e.words) {
                Fail(path, "frame " + std::to_string(f) + " of " + Size(img.width, img.height) + " needs 2 + 2*" +
                               std::to_string(art::PlaneBytes(img.width)) + "*" + std::to_string(img.height) + " = " +
                               std::to_string(need) + " words, more than the " + std::to_string(e.words) +
                               " words per frame of " + e.name);
                continue;
            }
            auto [it, added] = images.emplace(f, std::move(img));
            // The lowest-numbered frame that loaded and fits its column sets the size for the
            // rest; a frame refused above does not become the reference.
            if (!first) {
                first = &it->second;
                first_path = &path;
            } else if (it->second.width != first->width || it->second.height != first->height) {
                Fail(path, "frame is " + Size(it->second.width, it->second.height) + " but " +
                               first_path->filename().string() + " is " + Size(first->width, first->height) +
                               "; all frames of " + e.name + " must have the same size");
            }
        }
        const std::vector<bool> placed = art::PlacedFrames(e);
        for (const art::Placement& p : e.placements)
            for (int f : p.frames) {
                const auto src = sources.find(f);
                const auto img = images.find(f);
                // Absence is an error only for a frame that is placed. A frame with a source but
                // no image was already reported in the loop above, so it is passed over here.
                if (src == sources.end()) {
                    Fail(dir / (std::to_string(f) + ".png"), "missing source: frame " + std::to_string(f) + " of " +
                                                                 e.name + " is placed at " + Point(p.x, p.y) +
                                                                 " but has no PNG");
                } else if (img != images.end()) {
                    CheckOnScreen(src->second, e, p, img->second.width, img->second.height,
                                  "frame " + std::to_string(f));
                }
            }
        // Past this point each source has its image, of one common size and within its column; the
        // mask check and the copying below build on that.
        if (errors_ > 0) return {};
        for (const auto& [m, i] : e.masks) CheckMaskPair(e, sources, images, m, i);
        // The file ends with the highest frame present, so it may be shorter than e.frames
        // columns.
        const int last = sources.rbegin()->first;
        const size_t length = column_bytes * (last + 1);
        if (length > 0xFFFF) {
            // The limit comes from the header's two length bytes. With columns of 2052 bytes, 31
            // frames take 63612 and pass, while 32 take 65664 and are refused.
            Fail(dir, e.name + " would hold " + std::to_string(length) +
                          " data bytes, more than a block file can hold (65535)");
            return {};
        }
        std::vector<uint8_t> out = Header(length);
        // Zero fill covers the columns of absent frames and the rest of a column behind a shorter
        // block. The 7 is the size of Header's result, as in the copy below.
        out.resize(7 + length, 0);
        for (const auto& [f, img] : images) {
            const std::vector<uint8_t> block = Encode(img);
            std::copy(block.begin(), block.end(), out.begin() + 7 + static_cast<std::ptrdiff_t>(column_bytes * f));
        }
        return out;
    }

    // A layer is put as its mask with And, then its image with Xor: where the
    // mask keeps the screen (not 0) the image must be 0, or the layer's
    // colours mix with whatever lies below. Worth a warning, not a refusal.
    static void CheckMaskPair(const Entry& e, const std::map<int, fs::path>& sources,
                              const std::map<int, host::png::IndexedImage>& images, int m, int i) {
        const auto mask = images.find(m), image = images.find(i);
        // A pair with an absent frame has nothing to compare and is passed over without a message.
        if (mask == images.end() || image == images.end()) return;
        const host::png::IndexedImage &a = mask->second, &b = image->second;
        int mixed = 0, partial = 0, mx = 0, my = 0;
        for (int y = 0; y < a.height && y < b.height; ++y)
            for (int x = 0; x < a.width && x < b.width; ++x) {
                if (a.at(x, y) != 0 && a.at(x, y) != 15) ++partial;
                // The post-increment is reached only for a mixing pixel, so mx and my keep the
                // first one in row order while the count goes on.
                if (a.at(x, y) != 0 && b.at(x, y) != 0 && mixed++ == 0) mx = x, my = y;
            }
        if (partial)
            std::cerr << sources.at(m).string() << ": warning: mask frame " << m << " of " << e.name << " has "
                      << partial << " pixels that are neither 0 (part) nor 15 (see through)\n";
        if (mixed)
            std::cerr << sources.at(i).string() << ": warning: frame " << i << " has colour at " << mixed
                      << " pixels where its mask frame " << m << " is not 0, first at " << Point(mx, my)
                      << "; there the part mixes with what lies below\n";
    }

    std::vector<uint8_t> MakePicture(const Entry& e) {
        const fs::path path = art_ / e.source;
        host::png::IndexedImage img;
        if (!Load(path, img)) return {};
        // No return here, so a picture that is too high still has its placements checked before
        // the entry is refused.
        if (img.height > e.capacity)
            Fail(path, "the picture is " + std::to_string(img.height) + " rows high; " + e.name +
                           " is read into room for at most " + std::to_string(e.capacity) + " rows");
        for (const art::Placement& p : e.placements) CheckOnScreen(path, e, p, img.width, img.height, "the picture");
        if (errors_ > 0) return {};
        // Text lines, each led by a 0 byte and ended by CR LF; one character
        // per pixel, colour + 100 ('d'..'s').
        std::vector<uint8_t> out;
        auto line = [&](const std::string& s) {
            out.push_back(0);
            Append(out, s);
            Append(out, "\r\n");
        };
        // The std::string wrapper is needed: adding a char to a bare literal would move the
        // pointer instead of appending.
        line(std::string("Picture for VUMEX+.") + '\x1b');
        line(" " + std::to_string(img.width));
        line(" " + std::to_string(img.height));
        for (int y = 0; y < img.height; ++y) {
            std::string row;
            // Adding 100 maps 0..15 to 100..115, clear of the 0, CR and LF bytes that frame a
            // line. A row of 3 pixels therefore takes 1 + 3 + 2 = 6 bytes.
            for (int x = 0; x < img.width; ++x) row.push_back(static_cast<char>(img.at(x, y) + 100));
            line(row);
        }
        return out;
    }
};

// Status 2 marks a wrong command line, apart from the 1 that main returns for manifest and
// conversion errors.
int Usage() {
    std::cerr << "usage: spr_convert --manifest FILE --art DIR --out DIR (NAME... | --all)\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifest, art_dir, out_dir;
    std::vector<std::string> names;
    bool all = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last, without its value, fails this test and falls through to the '-'
        // branch, which shows the usage.
        if ((a == "--manifest" || a == "--art" || a == "--out") && i + 1 < argc)
            (a == "--manifest" ? manifest : a == "--art" ? art_dir : out_dir) = argv[++i];
        else if (a == "--all")
            all = true;
        else if (!a.empty() && a[0] == '-')
            return Usage();
        else
            names.push_back(a);
    }
    if (manifest.empty() || art_dir.empty() || out_dir.empty() || (names.empty() && !all)) return Usage();

    std::vector<Entry> entries;
    std::vector<std::string> errors;
    if (!art::ReadManifest(manifest, entries, errors)) {
        for (const std::string& m : errors) std::cerr << m << "\n";
        return 1;
    }
    // Pointers into entries, which must not grow or be reordered from here on.
    std::vector<const Entry*> todo;
    if (all) {
        for (const Entry& e : entries) todo.push_back(&e);
    } else {
        // All names are looked up before the first conversion, so a misspelt one ends the run with
        // no output touched. With --all, names also given are ignored.
        for (const std::string& n : names) {
            const Entry* e = art::FindEntry(entries, n);
            if (!e) {
                std::cerr << manifest << ": error: no entry for " << n << "\n";
                return 1;
            }
            todo.push_back(e);
        }
    }
    std::error_code ec;
    // The result is not looked at here; if the directory cannot be made, opening the output file
    // fails and Convert reports it.
    fs::create_directories(out_dir, ec);
    Converter converter(art_dir, out_dir);
    bool ok = true;
    // Convert stands to the left of && so that it runs even after an earlier failure, and one run
    // reports the problems of all wanted entries.
    for (const Entry* e : todo) ok = converter.Convert(*e) && ok;
    return ok ? 0 : 1;
}

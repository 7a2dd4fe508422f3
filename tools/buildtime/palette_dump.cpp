// palette_dump: writes the palettes the art is drawn for, as the program
// builds them, to a JSON file the art scripts read (tools/art/artlib.py):
//
//   palette_dump OUT.json
//
// One key per palette the manifest knows, and "standard" for the colours
// of a mode set; each value is 16 [red, green, blue] triples of 6-bit
// levels. The file is written beside and then renamed, so a reader never
// sees half of it.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "art_manifest.h"
#include "platform/screen_state.h"

namespace {

template <class Levels>
void WritePalette(std::ostream& out, const std::string& name, const Levels& levels, bool last) {
    out << "  \"" << name << "\": [";
    for (size_t i = 0; i < levels.size(); ++i) {
        out << (i == 0 ? "" : ", ") << '[' << int{levels[i][0]} << ", " << int{levels[i][1]} << ", "
            << int{levels[i][2]} << ']';
    }
    out << (last ? "]\n" : "],\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: palette_dump OUT.json\n";
        return 2;
    }
    const std::filesystem::path path = argv[1];
    const std::filesystem::path part = path.string() + ".part";
    {
        std::ofstream out(part);
        out << "{\n";
        for (const art::NamedPalette& p : art::Palettes()) WritePalette(out, p.name, p.levels, false);
        WritePalette(out, "standard", platform::StandardColours, true);
        out << "}\n";
        if (!out.flush()) {
            std::cerr << part.string() << ": error: cannot write\n";
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    if (ec) {
        std::cerr << path.string() << ": error: cannot write: " << ec.message() << '\n';
        return 1;
    }
    return 0;
}

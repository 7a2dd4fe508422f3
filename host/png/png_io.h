// The one small PNG library of the tree, for the host's snapshots and
// screenshots, the build-time converters and the tests alike: read a
// palette PNG keeping its raw indices (the index is the program's colour),
// write palette and RGB(A) PNGs, or encode a palette PNG into memory. The
// native build has libpng behind it (png_io.cpp); the browser build, which
// has none, writes palette PNGs only (png_io_stored.cpp).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace host::png {

using Rgb = std::array<uint8_t, 3>;

struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // one palette index per pixel, row by row
    std::vector<Rgb> palette;     // the PNG's own palette

    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Reads an indexed-colour PNG (any bit depth, interlaced or not). A PNG of
// any other colour type is refused: its colours would have to be guessed
// back into indices.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& err);

// Writes a palette PNG of bit depth 4 or 8 from raw indices. The palette
// must hold an entry for every index used.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image, int bit_depth, std::string& err);

// The same file as WriteIndexedPng, into memory.
bool EncodeIndexedPng(const IndexedImage& image, int bit_depth, std::vector<uint8_t>& png, std::string& err);

// Writes an 8-bit RGB PNG; rgb holds 3 bytes per pixel, row by row.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& err);
// Writes an 8-bit RGBA PNG; rgba holds 4 bytes per pixel, row by row.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& err);

}  // namespace host::png

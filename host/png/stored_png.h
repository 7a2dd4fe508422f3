// A paletted PNG without libpng, for the browser build: the image data goes
// into stored (uncompressed) deflate blocks, so the encoder is a few
// checksums and copies. png_io_stored.cpp writes the snapshots and
// screenshots of that build with it.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

namespace host::png {

// An 8-bit paletted PNG of width x height indices, one palette entry of 8-bit
// levels for each colour.
std::vector<uint8_t> EncodeStoredIndexedPng(int width, int height, const std::vector<uint8_t>& pixels,
                                            const std::vector<std::array<uint8_t, 3>>& palette);

}  // namespace host::png

// The LZW codes of one GIF image, as the image data block holds them
// before it is cut into sub-blocks: the pixels' colour indices, row by row,
// each below 1 << min_bits (the code size written before the codes, 2 at
// least). A pixel whose free flag is set shows through as well as in its
// own colour (the canvas has that colour there already): it may be stored
// as `transparent` instead, whichever packs better; -1 for no transparent
// index.
#pragma once
#include <cstdint>
#include <vector>

namespace host {

std::vector<uint8_t> GifLzwCodes(const std::vector<uint8_t>& indices, const std::vector<bool>& free, int transparent,
                                 int min_bits);

}  // namespace host

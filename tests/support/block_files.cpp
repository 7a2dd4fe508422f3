/*
 * Builds planar image data for tests in layers: a colour function becomes block bytes, which can
 * be repacked as words or wrapped in a file header. Word data and strips both end in the byte
 * version of BlockFile, so padding and the length field are settled in one place.
 */
#include "support/block_files.h"

namespace testing_support {

std::vector<uint8_t> BlockBytes(int w, int h, const ColourAt& colour, bool set_unused_bits) {
    // Plane rows take whole bytes: w = 10 gives b = 2, leaving 6 unused bits in each.
    const int b = (w + 7) / 8;
    std::vector<uint8_t> out(4 + 4 * static_cast<size_t>(b) * h, 0);
    out[0] = static_cast<uint8_t>(w & 0xFF), out[1] = static_cast<uint8_t>(w >> 8);
    out[2] = static_cast<uint8_t>(h & 0xFF), out[3] = static_cast<uint8_t>(h >> 8);
    for (int y = 0; y < h; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            // With b = 2, plane 2 of row 1 starts at 4 + (1 * 4 + 2) * 2 = 16.
            uint8_t* row = &out[4 + (static_cast<size_t>(y) * 4 + plane) * b];
            for (int x = 0; x < 8 * b; ++x) {
                // The colour function is called only for x < w; bits of its result above bit 3 are
                // dropped.
                const bool set = x < w ? ((colour(x, y) >> plane) & 1) != 0 : set_unused_bits;
                if (set) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
            }
        }
    return out;
}

std::vector<uint8_t> SolidBlockBytes(int w, int h, int colour) {
    return BlockBytes(w, h, [colour](int, int) { return colour; });
}

std::vector<int16_t> Words(const std::vector<uint8_t>& bytes) {
    std::vector<int16_t> words((bytes.size() + 1) / 2, 0);
    for (size_t k = 0; k < bytes.size(); ++k)
        words[k / 2] = static_cast<int16_t>(static_cast<uint16_t>(words[k / 2]) | (bytes[k] << ((k & 1) ? 8 : 0)));
    return words;
}

std::vector<int16_t> BlockWords(int w, int h, const ColourAt& colour, bool set_unused_bits) {
    return Words(BlockBytes(w, h, colour, set_unused_bits));
}

std::vector<uint8_t> BlockFile(std::vector<uint8_t> data, int header_length) {
    // Padding comes before the length is taken, so 5 bytes of data are recorded as 6.
    if (data.size() % 2) data.push_back(0);
    // A given header_length is written even when it disagrees with the data; only its low 16 bits
    // are kept.
    const int length = header_length >= 0 ? header_length : static_cast<int>(data.size());
    std::vector<uint8_t> file = {
        0xFD, 0, 0, 0, 0, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>((length >> 8) & 0xFF)};
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

std::vector<uint8_t> BlockFile(const std::vector<int16_t>& words, int header_length) {
    std::vector<uint8_t> data;
    for (int16_t w : words) {
        data.push_back(static_cast<uint8_t>(w & 0xFF));
        data.push_back(static_cast<uint8_t>((w >> 8) & 0xFF));
    }
    return BlockFile(std::move(data), header_length);
}

std::vector<uint8_t> StripFile(int words_per_frame, const std::vector<std::vector<uint8_t>>& frames) {
    std::vector<uint8_t> data;
    for (const std::vector<uint8_t>& frame : frames) {
        std::vector<uint8_t> column = frame;
        // Zero-fills a short frame but also cuts a long one, so later frames keep their offsets.
        column.resize(2 * static_cast<size_t>(words_per_frame), 0);
        data.insert(data.end(), column.begin(), column.end());
    }
    return BlockFile(std::move(data));
}

}  // namespace testing_support

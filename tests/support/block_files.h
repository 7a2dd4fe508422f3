// Image blocks and block files made in a test, in the layout the program
// reads (PutBlock, LoadImageBlock, LoadImageFrames): written here from the
// file format, not from the program's code.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace testing_support {

// The colour of a block's pixel (x, y).
using ColourAt = std::function<int(int x, int y)>;

// An image block of w x h pixels: width and height as words (low byte
// first), then per pixel row the four plane rows, bit 7 of a byte the
// leftmost pixel. With set_unused_bits the bits past the width at the end
// of each plane row are set, to show that they are ignored.
std::vector<uint8_t> BlockBytes(int w, int h, const ColourAt& colour, bool set_unused_bits = false);
std::vector<uint8_t> SolidBlockBytes(int w, int h, int colour);

// Bytes as the program's words, low byte first; an odd last byte is padded
// with a zero.
std::vector<int16_t> Words(const std::vector<uint8_t>& bytes);

// The block as the words PutBlock reads.
std::vector<int16_t> BlockWords(int w, int h, const ColourAt& colour, bool set_unused_bits = false);

// A block file: the 7-byte header (0xFD, segment and offset 0, the data's
// length or header_length when given), then the data padded to whole words.
std::vector<uint8_t> BlockFile(std::vector<uint8_t> data, int header_length = -1);
std::vector<uint8_t> BlockFile(const std::vector<int16_t>& words, int header_length = -1);

// A strip file: frame f's block at word f * words_per_frame.
std::vector<uint8_t> StripFile(int words_per_frame, const std::vector<std::vector<uint8_t>>& frames);

}  // namespace testing_support

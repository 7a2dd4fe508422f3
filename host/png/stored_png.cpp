/*
 * Builds a complete paletted PNG in memory, chunk by chunk: header, palette, image data, end. The
 * pixels first become raw rows with a filter byte each, which are then cut into stored deflate
 * blocks inside a zlib stream. Two checksums cover different things: Adler-32 the raw rows, CRC-32
 * each finished chunk.
 */
#include "host/png/stored_png.h"

#include <algorithm>
#include <string_view>

namespace host::png {

namespace {

// A stored deflate block holds at most this many bytes.
constexpr size_t kMaxStoredBlock = 65535;

// Works a byte at a time from a table built on the first call. The inversion on entry and exit
// lets an earlier result be passed as crc to continue over more data.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// Taking the remainder at every byte keeps both sums below 65521, so each fits its 16-bit half.
// Empty data gives 1.
uint32_t Adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (const uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void PutBe32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length counts the body alone, while the CRC covers type and body; start marks where the type
// begins.
void PutChunk(std::vector<uint8_t>& out, std::string_view type, const std::vector<uint8_t>& body) {
    PutBe32(out, static_cast<uint32_t>(body.size()));
    const size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBe32(out, Crc32(&out[start], out.size() - start));
}

}  // namespace

// pixels must hold at least width * height indices, as the rows are copied without a check.
std::vector<uint8_t> EncodeStoredIndexedPng(int width, int height, const std::vector<uint8_t>& pixels,
                                            const std::vector<std::array<uint8_t, 3>>& palette) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

    std::vector<uint8_t> header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, paletted, deflate, no filter set, no interlace
    PutChunk(png, "IHDR", header);

    std::vector<uint8_t> entries;
    for (const auto& entry : palette) entries.insert(entries.end(), entry.begin(), entry.end());
    PutChunk(png, "PLTE", entries);

    // Every row starts with filter type 0 (none).
    std::vector<uint8_t> raw;
    // One extra byte per row for the filter type: 640 x 480 gives 480 * 641 = 307680 bytes, hence
    // five blocks below.
    raw.reserve(static_cast<size_t>(height) * (width + 1));
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), pixels.begin() + static_cast<size_t>(y) * width,
                   pixels.begin() + static_cast<size_t>(y + 1) * width);
    }
    std::vector<uint8_t> zlib = {0x78, 0x01};
    for (size_t at = 0; at < raw.size(); at += kMaxStoredBlock) {
        const size_t size = std::min(kMaxStoredBlock, raw.size() - at);
        const bool last = at + size == raw.size();
        zlib.push_back(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 1000 (0x03E8) is written E8
        // 03 17 FC.
        zlib.push_back(static_cast<uint8_t>(size));
        zlib.push_back(static_cast<uint8_t>(size >> 8));
        zlib.push_back(static_cast<uint8_t>(~size));
        zlib.push_back(static_cast<uint8_t>(~size >> 8));
        zlib.insert(zlib.end(), raw.begin() + at, raw.begin() + at + size);
    }
    // Unlike the block lengths, this sum is stored high byte first.
    PutBe32(zlib, Adler32(raw));
    PutChunk(png, "IDAT", zlib);
    PutChunk(png, "IEND", {});
    return png;
}

}  // namespace host::png

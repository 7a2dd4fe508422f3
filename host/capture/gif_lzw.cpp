#include "host/capture/gif_lzw.h"

#include <algorithm>
#include <cstddef>

namespace host {

// The frame's codes, LZW as GIF has it (as giflib would make them: a clear
// code first, the code width growing as the table does, a clear when
// it is full). A pixel that may be stored either way is stored as the
// one that goes on with the string being matched, looking a few pixels
// ahead when both would.
//
// Where the string matched cannot go on, the one without its last pixel
// is written instead when the next string, starting on that pixel, then
// reaches well further than it would after the whole one. A decoder
// still adds its entry for the shorter string and the next one's first
// pixel, which is the whole string again: an entry wasted, so the
// shorter string is taken only when it gains several pixels.
std::vector<uint8_t> GifLzwCodes(const std::vector<uint8_t>& indices, const std::vector<bool>& free, int transparent,
                                 int min_bits) {
    const int symbols = 1 << min_bits;
    const int clear = symbols, end_code = clear + 1;
    constexpr int kTableSize = 4096;
    std::vector<int16_t> child(static_cast<size_t>(kTableSize) * symbols, -1);
    std::vector<size_t> filled;
    int next = end_code + 1, width = min_bits + 1, max_code = 1 << width;
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    const auto output = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        count += width;
        while (count >= 8) {
            out.push_back(static_cast<uint8_t>(bits & 0xFF));
            bits >>= 8;
            count -= 8;
        }
        if (next >= max_code && code <= 4095 && width < 12) max_code = 1 << ++width;
    };
    const size_t n = indices.size();
    const int t = transparent;
    const auto options = [&](size_t i, int& a, int& b) {
        a = indices[i];
        b = (t >= 0 && free[i] && t != a) ? t : -1;
    };
    // How many pixels from pixel i on the string of `code` goes on over,
    // a pixel that may be either taken as the first that goes on.
    const auto run_from = [&](int code, size_t i) {
        size_t j = i;
        for (; j < n; ++j) {
            int a, b;
            options(j, a, b);
            int c = child[static_cast<size_t>(code) * symbols + a];
            if (c < 0 && b >= 0) c = child[static_cast<size_t>(code) * symbols + b];
            if (c < 0) break;
            code = c;
        }
        return j - i;
    };
    // How many more pixels from pixel i on the string of `code` matches,
    // up to depth, a pixel that may be either tried both ways.
    const auto reach = [&](auto& self, int code, size_t i, int depth) -> int {
        if (depth == 0 || i >= n) return 0;
        int a, b;
        options(i, a, b);
        int best = 0;
        for (int s : {a, b}) {
            if (s < 0) continue;
            const int c = child[static_cast<size_t>(code) * symbols + s];
            if (c >= 0) best = std::max(best, 1 + self(self, c, i + 1, depth - 1));
        }
        return best;
    };
    // Pixels the next string must reach further for the string one pixel
    // shorter to be written.
    constexpr size_t kShorterGain = 4;
    std::vector<int16_t> parent(kTableSize, -1);  // a string's code without its last pixel
    output(clear);
    int a, b;
    options(0, a, b);
    int current = b >= 0 ? b : a;
    int last = current;  // the symbol the string ends on
    for (size_t i = 1; i < n; ++i) {
        options(i, a, b);
        const int ca = child[static_cast<size_t>(current) * symbols + a];
        const int cb = b >= 0 ? child[static_cast<size_t>(current) * symbols + b] : -1;
        if (ca >= 0 || cb >= 0) {
            const bool take_b = cb >= 0 && (ca < 0 || reach(reach, cb, i + 1, 4) >= reach(reach, ca, i + 1, 4));
            current = take_b ? cb : ca;
            last = take_b ? b : a;
            continue;
        }
        // The new string starts with the symbol the previous one ended
        // on where the pixel allows: runs stay runs.
        const int start = b >= 0 && last == b ? b : a;
        // (Not next to a clear, which would make the entries looked at
        // void.)
        if (current >= symbols && next < 4094 && run_from(last, i) > run_from(start, i + 1) + kShorterGain) {
            output(parent[current]);
            ++next;  // the decoder's entry, the same string again
            current = last;
            --i;  // pixel i goes on the string that starts before it
            continue;
        }
        output(current);
        if (next >= 4095) {
            output(clear);
            for (size_t slot : filled) child[slot] = -1;
            filled.clear();
            next = end_code + 1;
            width = min_bits + 1;
            max_code = 1 << width;
        } else {
            const size_t slot = static_cast<size_t>(current) * symbols + start;
            parent[next] = static_cast<int16_t>(current);
            child[slot] = static_cast<int16_t>(next++);
            filled.push_back(slot);
        }
        current = last = start;
    }
    output(current);
    output(end_code);
    if (count > 0) out.push_back(static_cast<uint8_t>(bits & 0xFF));
    return out;
}

}  // namespace host

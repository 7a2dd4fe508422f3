// Share links over zlib's raw DEFLATE streams.
#include <zlib.h>

#include <array>
#include <cstdint>
#include <vector>

#include "host/backends/share_link.h"

#include "host/locale/translate.h"
namespace host {

namespace {

// A letter's position is the six-bit value it stands for. Base64Url and FromBase64Url both work
// from this one table, so reordering it would make links already handed out decode to other bytes.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Packs three bytes into 24 bits and writes them as four letters, highest six bits first. One byte
// left over gives two letters and two give three, the missing low bits zero: the single byte 0xFF
// becomes "_w" (63, then 48).
std::string Base64Url(const std::vector<uint8_t>& bytes) {
    std::string out;
    // The exact length, 4/3 rounded up: 1 byte needs 2 letters, 2 need 3, 3 need 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        const uint32_t v = (bytes[i] << 16) | (left == 2 ? bytes[i + 1] << 8 : 0);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (left == 2) out += kAlphabet[(v >> 6) & 63];
    }
    return out;
}

// Strict: only the url-safe alphabet, no padding, and no length that a
// whole number of bytes cannot have (a link cut in the middle of a group).
bool FromBase64Url(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    std::array<int, 256> value;
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    // A last group of two letters carries 12 bits (one byte) and one of three carries 18 (two
    // bytes), but a single letter's 6 bits cannot fill a byte.
    if (text.size() % 4 == 1) {
        error = _("the link is cut short (its last group of letters is incomplete)");
        return false;
    }
    uint32_t bits = 0;
    int count = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const int v = value[static_cast<unsigned char>(text[i])];
        if (v < 0) {
            error = Format(_("the link has a character that does not belong in it at position %zu"), i + 1);
            return false;
        }
        // At most 6 bits wait here between letters, so the older ones shifted out of the top have
        // already been written.
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>((bits >> count) & 0xFF));
        }
    }
    return true;
}

}  // namespace

bool DecodeShareLink(const std::string& link, std::string& script, std::string& error) {
    script.clear();
    std::string_view data = link;
    const size_t hash = data.find("#s=");
    if (hash != std::string_view::npos) {
        data.remove_prefix(hash + 3);
    } else if (data.substr(0, 2) == "s=") {
        data.remove_prefix(2);
    } else {
        error = _("not a session link (it has no '#s=')");
        return false;
    }
    // Anything after the session (another parameter) is not part of it.
    data = data.substr(0, data.find('&'));
    if (data.empty()) {
        error = _("the link carries no session (nothing after 's=')");
        return false;
    }
    std::vector<uint8_t> packed;
    if (!FromBase64Url(data, packed, error)) return false;

    z_stream z{};
    // Negative window bits mean raw DEFLATE, with no zlib header or checksum, as EncodeShareLink
    // writes it.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        error = _("cannot start decompressing the link");
        return false;
    }
    z.next_in = packed.data();
    z.avail_in = static_cast<uInt>(packed.size());
    std::array<char, 16384> chunk;
    int result = Z_OK;
    while (result == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk.data());
        z.avail_out = static_cast<uInt>(chunk.size());
        result = inflate(&z, Z_NO_FLUSH);
        const size_t made = chunk.size() - z.avail_out;
        // Tested before the append, so script never grows past the limit; text of exactly 8 MiB
        // still passes.
        if (script.size() + made > kShareLinkMaxText) {
            inflateEnd(&z);
            script.clear();
            error = Format(_("the link's session is larger than %d MiB"), static_cast<int>(kShareLinkMaxText >> 20));
            return false;
        }
        script.append(chunk.data(), made);
        // No progress with input left over is a stream that cannot go on.
        if (result == Z_BUF_ERROR || (result == Z_OK && made == 0 && z.avail_in == 0)) break;
    }
    // Only Z_STREAM_END proves the session whole: input that runs out leaves the loop with Z_OK or
    // Z_BUF_ERROR, when text may already have been appended, which is why script is cleared below.
    const bool ended = result == Z_STREAM_END;
    const bool trailing = ended && z.avail_in != 0;
    inflateEnd(&z);
    if (!ended || trailing) {
        script.clear();
        error = result == Z_DATA_ERROR ? _("the link is damaged (its compressed session does not decode)")
                : trailing             ? _("the link has bytes after the end of its session")
                                       : _("the link is cut short (its compressed session ends early)");
        return false;
    }
    return true;
}

std::string EncodeShareLink(const std::string& script) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK) return "";
    // deflateBound gives the worst case for the settings just made, so it has to follow
    // deflateInit2; with that much room one Z_FINISH call completes the stream.
    std::vector<uint8_t> packed(deflateBound(&z, static_cast<uLong>(script.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(script.data()));
    z.avail_in = static_cast<uInt>(script.size());
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&z, Z_FINISH);
    // avail_out is now the room left unused; what remains is the stream's real length.
    packed.resize(packed.size() - z.avail_out);
    deflateEnd(&z);
    if (result != Z_STREAM_END) return "";
    return "#s=" + Base64Url(packed);
}

}  // namespace host

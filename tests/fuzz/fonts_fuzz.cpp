// The font loaders and the text drawing that uses their glyph stores. The
// input holds where and how to draw, the text (any bytes: single-byte
// characters, Johab syllables, a lead byte at the end) and the two font
// files:
//   byte 0      colour (signed)
//   byte 1      background (signed; -1 draws no box)
//   bytes 2..3  x, bytes 4..5 y (signed, low byte first)
//   byte 6      text length L, then L bytes of text
//   2 bytes     length E of the single-byte font file (low byte first),
//               then E bytes of it; the rest is the Hangul font file.
// Whatever the input is too short for is 0 or empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/builtin_data.h"
#include "text/draw_text.h"
#include "text/fonts.h"
#include "text/johab.h"

namespace {

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t Byte() { return at < size ? data[at++] : 0; }
    int16_t Word() {
        const uint8_t low = Byte();
        return static_cast<int16_t>(low | (Byte() << 8));
    }
    std::string Bytes(size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string s(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return s;
    }
};

// The composition tables, from the built-in data as at start-up.
void FillTables() {
    RewindBuiltinData();
    FillJamoTables();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_support::Run;
    static const bool tables_filled = (FillTables(), true);
    (void)tables_filled;
    fuzz_support::StartInput();

    Reader in{data, size};
    const int16_t colour = static_cast<int8_t>(in.Byte());
    const int16_t background = static_cast<int8_t>(in.Byte());
    int16_t x = in.Word();
    const int16_t y = in.Word();
    const std::string text = in.Bytes(in.Byte());
    const std::string english = in.Bytes(static_cast<uint16_t>(in.Word()));
    const std::string hangul = in.Bytes(size);

    fuzz_support::WriteDataFile("ENG.FNT", reinterpret_cast<const uint8_t*>(english.data()), english.size());
    fuzz_support::WriteDataFile("HAN.FNT", reinterpret_cast<const uint8_t*>(hangul.data()), hangul.size());
    Run([] { LoadEnglishFont("ENG.FNT"); });
    Run([] { LoadHangulFont("HAN.FNT"); });
    Run([&] { DrawText(x, y, text, colour, background); });
    return 0;
}

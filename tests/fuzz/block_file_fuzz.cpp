// The block file loader. The input is a block file: a 7-byte header whose
// bytes 5 and 6 give the data length, then the data. It is loaded the ways
// the program loads block files: placed once from a store sized by the
// file, and loaded whole into image strips of several shapes whose every
// frame is then placed.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "picture/image_blocks.h"
#include "platform/graphics.h"

namespace {

const char* const kName = "FUZZ.SPR";

struct Placement {
    int16_t x, y, action;
};
// The top-left corner, somewhere that cuts larger blocks off at the screen's
// edge, and a load without a put (action 0).
constexpr Placement kPlacements[] = {{0, 0, PutPset}, {300, 200, PutXor}, {0, 0, 0}};

struct StripShape {
    int16_t last_row, frames;
};
// Small frames the fuzzer can fill, the indicator's shape, and a strip too
// small to hold even a block header.
constexpr StripShape kShapes[] = {{9, 4}, {1252, 6}, {0, 1}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_support::Run;
    fuzz_support::StartInput();
    fuzz_support::WriteDataFile(kName, data, size);

    for (const Placement& p : kPlacements) Run([&] { LoadAndPutImage(p.x, p.y, kName, p.action); });

    for (const StripShape& shape : kShapes) {
        ImageStrip strip = CreateStrip(shape.last_row, shape.frames);
        if (!Run([&] { LoadImageFrames(kName, strip); })) continue;
        for (int16_t f = 0; f < strip.frames; ++f) {
            Run([&] { PutImageFrame(0, 0, f, strip, PutPset); });
            Run([&] { PutImageFrame(630, 470, f, strip, PutAnd); });
        }
        FreeStrip(strip);
    }
    return 0;
}

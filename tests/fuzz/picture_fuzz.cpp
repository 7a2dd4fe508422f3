// The picture loader. The input is a picture file (a text file: the
// signature line, the width and height lines, then one line of colour
// characters per row); it is loaded into pictures of several capacities and
// each picture that loads is drawn with the dissolve, whole on the screen
// and cut by its edge.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "picture/picture_file.h"

namespace {

const char* const kName = "FUZZ.SPR";

// No room at all, room for the size lines only, a few rows, and the
// capacity of the largest picture the program shows.
constexpr int16_t kCapacities[] = {0, 2, 6, 170};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz_support::Run;
    fuzz_support::StartInput();
    fuzz_support::WriteDataFile(kName, data, size);

    for (int16_t capacity : kCapacities) {
        PictureLines picture = CreatePicture(capacity);
        if (!Run([&] { LoadPicture(kName, picture); })) continue;
        Run([&] { DrawPictureDissolve(0, 0, picture); });
        Run([&] { DrawPictureDissolve(620, 470, picture); });
    }
    return 0;
}

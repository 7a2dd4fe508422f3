// The PNG routines of png_io.h for the browser build, which has no
// libpng: the host writes its snapshots and screenshots through
// WriteIndexedPng, here an 8-bit file of stored deflate blocks with the same
// pixels and palette as libpng would write. The browser build reads no PNG
// and writes no RGB or RGBA one.
#include "host/png/png_file.h"
#include "host/png/png_io.h"
#include "host/png/stored_png.h"

namespace host::png {

bool ReadIndexedPng(const std::string&, IndexedImage&, std::string& err) {
    err = "this build reads no PNG";
    return false;
}

bool EncodeIndexedPng(const IndexedImage& image, int bit_depth, std::vector<uint8_t>& png, std::string& err) {
    if (bit_depth != 8) {
        err = "this build writes 8-bit PNGs only";
        return false;
    }
    png = EncodeStoredIndexedPng(image.width, image.height, image.pixels, image.palette);
    return true;
}

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, int bit_depth, std::string& err) {
    std::vector<uint8_t> png;
    if (!EncodeIndexedPng(image, bit_depth, png, err)) return false;
    return WritePngFile(path, png, err);
}

bool WriteRgbPng(const std::string&, int, int, const std::vector<uint8_t>&, std::string& err) {
    err = "this build writes no RGB PNG";
    return false;
}

bool WriteRgbaPng(const std::string&, int, int, const std::vector<uint8_t>&, std::string& err) {
    err = "this build writes no RGBA PNG";
    return false;
}

}  // namespace host::png

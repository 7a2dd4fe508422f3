// The PNG routines over libpng.
//
// libpng reports errors with longjmp, so every routine here keeps the rule
// that no C++ object with a destructor is created between setjmp and the
// last libpng call: buffers are made before setjmp, rows are read one at a
// time straight into the caller's image.
#include "host/png/png_io.h"
#include "host/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace host::png {

namespace detail {

// OnError fills this and the routines read it after the jump. It lives on the heap behind a
// pointer set before setjmp, because a plain local changed between setjmp and longjmp has no
// defined value afterwards.
struct ErrorSink {
    char message[256] = {};
};

// libpng requires that its error handler does not return, so this ends in a jump to the setjmp of
// the running routine, which cleans up. The message is copied first, cut to 255 characters, since
// libpng may have built it in a stack frame that the jump discards.
inline void OnError(png_structp png, png_const_charp msg) {
    auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
    std::snprintf(sink->message, sizeof sink->message, "%s", msg ? msg : "libpng error");
    png_longjmp(png, 1);
}

// With no handler given, libpng would print its warnings to stderr; here they are dropped and the
// work goes on.
inline void OnWarning(png_structp, png_const_charp) {}

// Wording for the refusal in ReadIndexedPng, which has ruled out the palette type before it asks.
inline const char* ColorTypeName(int type) {
    switch (type) {
        case PNG_COLOR_TYPE_GRAY: return "greyscale";
        case PNG_COLOR_TYPE_GRAY_ALPHA: return "greyscale with alpha";
        case PNG_COLOR_TYPE_RGB: return "RGB";
        case PNG_COLOR_TYPE_RGB_ALPHA: return "RGBA";
        default: return "unknown colour type";
    }
}

}  // namespace detail

// Reads an indexed-colour PNG (any bit depth, interlaced or not). A PNG of
// any other colour type is refused: its colours would have to be guessed
// back into indices.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& err) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        err = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    unsigned char signature[8];
    // A file shorter than 8 bytes is refused here too, before there is any libpng state to free.
    if (std::fread(signature, 1, 8, file) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        std::fclose(file);
        err = "not a PNG file";
        return false;
    }
    auto sink = std::make_unique<detail::ErrorSink>();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, sink.get(), detail::OnError, detail::OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // The destroy call accepts a null png and frees png when only info is missing, so one
        // branch serves both failures.
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        err = "out of memory";
        return false;
    }
    // Any libpng error below comes back here with 1. By then image may be resized and partly
    // filled, so its contents count only when the routine returns true.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        err = std::string("broken PNG: ") + sink->message;
        return false;
    }
    png_init_io(png, file);
    // The check above has already consumed the signature; without this call libpng would look for
    // it again at byte 8.
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int type = png_get_color_type(png, info);
    if (type != PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        err = std::string("not an indexed-colour PNG (it is ") + detail::ColorTypeName(type) +
              "); save it as a palette image whose indices are the colours 0..15";
        return false;
    }
    // Indices below 8 bits are stored several to a byte. Packing spreads them one to a byte
    // without scaling: a 4-bit byte 0x3A becomes the indices 3 and 10. The row reads below count
    // on width bytes per row.
    if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
    // Gives 7 passes for an interlaced file and 1 otherwise. Both this and the packing must be set
    // before png_read_update_info, which settles the row layout.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);
    // plte will point into libpng's own memory, so the colours are copied out before the read
    // struct is destroyed.
    png_colorp plte = nullptr;
    int entries = 0;
    png_get_PLTE(png, info, &plte, &entries);
    image.palette.resize(static_cast<size_t>(entries));
    for (int i = 0; i < entries; ++i) image.palette[i] = {plte[i].red, plte[i].green, plte[i].blue};
    // Each pass gets the same rows again: an interlaced pass sets only its own pixels and relies
    // on those of the earlier passes still being there.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < image.height; ++y)
            png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width, nullptr);
    // Reads on to the end chunk, so that damage after the last row also counts as a broken PNG.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

namespace detail {

// libpng hands over the file in many pieces, in order; the io pointer is the out vector that
// EncodePng registered.
void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Has to exist although it does nothing: given a null flush function, libpng falls back to its
// own, which treats the io pointer as a FILE.
void FlushNothing(png_structp) {}

// The part of encoding a PNG that every kind shares: libpng's error
// handling and the clean-up. write_image sets the header and writes the
// rows; the bytes go to out.
template <typename WriteImage>
bool EncodePng(std::vector<uint8_t>& out, std::string& err, WriteImage write_image) {
    // The pieces are appended, so old contents must go first. After a failed encode out may hold
    // the beginning of a PNG.
    out.clear();
    auto sink = std::make_unique<ErrorSink>();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, sink.get(), OnError, OnWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        err = "out of memory";
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        err = std::string("cannot write PNG: ") + sink->message;
        return false;
    }
    png_set_write_fn(png, &out, AppendToVector, FlushNothing);
    write_image(png, info);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// The whole PNG is encoded before the path is opened, so an encoding error leaves a file already
// there untouched.
template <typename WriteImage>
bool WritePng(const std::string& path, std::string& err, WriteImage write_image) {
    std::vector<uint8_t> bytes;
    return EncodePng(bytes, err, write_image) && WritePngFile(path, bytes, err);
}

}  // namespace detail

// Both vectors are made before EncodePng calls setjmp, and the lambda creates nothing with a
// destructor, as the rule at the top asks. The row size rounds up: 5 pixels at depth 4 take (5 +
// 1) / 2 = 3 bytes.
bool EncodeIndexedPng(const IndexedImage& image, int bit_depth, std::vector<uint8_t>& out, std::string& err) {
    const int per_byte = 8 / bit_depth;
    const size_t row_bytes = (static_cast<size_t>(image.width) + per_byte - 1) / per_byte;
    std::vector<png_byte> row(row_bytes ? row_bytes : 1);
    std::vector<png_color> plte;
    for (const Rgb& c : image.palette) plte.push_back({c[0], c[1], c[2]});
    return detail::EncodePng(out, err, [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, image.width, image.height, bit_depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_PLTE(png, info, plte.data(), static_cast<int>(plte.size()));
        png_write_info(png, info);
        for (int y = 0; y < image.height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < image.width; ++x) {
                // The leftmost pixel goes into the high bits: at depth 4 an even x shifts by 4 and
                // an odd x by 0; at depth 8 the shift is 0. An index must fit in bit_depth bits,
                // or it spills into its neighbour. The OR needs the row zeroed first.
                const int shift = 8 - bit_depth * (x % per_byte + 1);
                row[x / per_byte] |= static_cast<png_byte>(image.at(x, y) << shift);
            }
            png_write_row(png, row.data());
        }
    });
}

bool WriteIndexedPng(const std::string& path, const IndexedImage& image, int bit_depth, std::string& err) {
    std::vector<uint8_t> bytes;
    return EncodeIndexedPng(image, bit_depth, bytes, err) && WritePngFile(path, bytes, err);
}

// Writes an 8-bit RGB PNG; rgb holds 3 bytes per pixel, row by row.
bool WriteRgbPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb, std::string& err) {
    // rgb must hold width * height * 3 bytes, as the rows are passed to libpng straight from it.
    // The offset is computed in size_t, so a large picture does not overflow int.
    return detail::WritePng(path, err, [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgb.data() + static_cast<size_t>(y) * width * 3));
    });
}

// Works as WriteRgbPng does, with a stride of 4 bytes per pixel.
bool WriteRgbaPng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& err) {
    return detail::WritePng(path, err, [&](png_structp png, png_infop info) {
        png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rgba.data() + static_cast<size_t>(y) * width * 4));
    });
}

}  // namespace host::png

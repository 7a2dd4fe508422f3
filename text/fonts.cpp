// The font loaders. Each fills one glyph store whole from its file; a file
// that is too short leaves the missing part of the store zero, because the
// channel hands back zeros for every byte past the file's end.
#include "text/fonts.h"

#include <cstdint>
#include <vector>

#include "platform/files.h"

namespace {
constexpr int32_t kEngFontBytes = 4096;
constexpr int32_t kHanFontBytes = 11520;
}  // namespace

int16_t HanFont[5761];
int16_t EngFont[4097];

void LoadEnglishFont(const std::string& name) {
    CloseFile();
    OpenFile(name, ForBytes);
    std::vector<uint8_t> buffer;
    ReadBytes(buffer, kEngFontBytes);
    // The store is the word array taken as bytes from its start: byte 2k is
    // the low byte of word k, byte 2k + 1 its high byte.
    for (int32_t k = 0; k < kEngFontBytes / 2; ++k)
        EngFont[k] = static_cast<int16_t>(buffer[2 * k] | (buffer[2 * k + 1] << 8));
    CloseFile();
}

void LoadHangulFont(const std::string& name) {
    CloseFile();
    OpenFile(name, ForBytes);
    std::vector<uint8_t> buffer;
    ReadBytes(buffer, kHanFontBytes);
    // The file holds each row high byte first, the left eight pixels; the
    // pair is exchanged on its way into the word.
    for (int32_t k = 0; k < kHanFontBytes / 2; ++k)
        HanFont[k] = static_cast<int16_t>((buffer[2 * k] << 8) | buffer[2 * k + 1]);
    CloseFile();
}

// Block files and the stores they load into. A single-block file is loaded
// into a store sized from the file and placed once; a strip file is loaded
// whole into an image strip whose frames are placed many times later.
#include "picture/image_blocks.h"

#include <span>
#include <string>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/program_end.h"
#include "platform/run_events.h"

namespace {

bool IsPutAction(int16_t action) { return action >= PutPset && action <= PutXor; }

}  // namespace

ImageStrip CreateStrip(int16_t last_row, int16_t frames) {
    if (last_row < 0 || last_row > 32766 || frames < 0)
        FatalError("Bad image strip shape: rows 0.." + std::to_string(last_row) + ", " + std::to_string(frames) +
                   " frames");
    ImageStrip strip;
    strip.rows = static_cast<int16_t>(last_row + 1);
    strip.frames = frames;
    strip.words.assign(static_cast<size_t>(strip.rows) * static_cast<size_t>(frames), 0);
    return strip;
}

void FreeStrip(ImageStrip& strip) { strip = ImageStrip{}; }

void LoadAndPutImage(int16_t x, int16_t y, const std::string& name, int16_t action) {
    CloseFile();
    OpenFile(name, ForInput);
    const int32_t n = FileLength();
    // Block files have an even data length, so the store holds exactly the
    // data; an odd one gets its last byte a word of its own. A file too short
    // for its header gets no store and is refused by the load.
    const size_t words = n >= 7 ? (static_cast<size_t>(n) - 7 + 1) / 2 : 0;
    std::vector<int16_t> store(words, 0);
    LoadBlockFile(name, store);
    if (IsPutAction(action)) {
        PutBlock(x, y, store, action);
        platform::NotePictureShown(name, 0);
    }
    store.clear();
    store.shrink_to_fit();
    CloseFile();
}

void LoadImageFrames(const std::string& name, ImageStrip& strip) {
    // The strip's words in column-major order are the file's data image.
    // A file that holds more than the strip is refused by the load itself.
    LoadBlockFile(name, strip.words);
    strip.name = name;
}

void PutImageFrame(int16_t x, int16_t y, int16_t frame, const ImageStrip& strip, int16_t action) {
    if (!IsPutAction(action)) return;
    if (frame < 0 || frame >= strip.frames)
        FatalError("Image frame " + std::to_string(frame) + " outside the strip's frames 0.." +
                   std::to_string(strip.frames - 1));
    const size_t rows = static_cast<size_t>(strip.rows);
    const std::span<const int16_t> column = std::span<const int16_t>(strip.words).subspan(frame * rows, rows);
    // A block must fit its own column: one that claims more words would
    // run into the next frame.
    if (rows >= 2) {
        const int w = column[0], h = column[1];
        if (w >= 1 && w <= ScreenWidth && h >= 1 && h <= ScreenHeight) {
            const size_t needed = 2 + 2 * static_cast<size_t>((w + 7) / 8) * h;
            if (needed > rows)
                FatalError("Image frame " + std::to_string(frame) + ": a " + std::to_string(w) + " x " +
                           std::to_string(h) + " block does not fit its strip column of " + std::to_string(rows) +
                           " words");
        }
    }
    PutBlock(x, y, column, action);
    platform::NotePictureShown(strip.name, frame);
}

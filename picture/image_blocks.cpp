// Not yet built: filled in by its own change.
#include "picture/image_blocks.h"

void FreeStrip(ImageStrip&) {}
void LoadAndPutImage(int16_t, int16_t, const std::string&, int16_t) {}
void LoadImageFrames(const std::string&, ImageStrip&) {}
void PutImageFrame(int16_t, int16_t, int16_t, const ImageStrip&, int16_t) {}
ImageStrip CreateStrip(int16_t last_row, int16_t frames) { return ImageStrip{static_cast<int16_t>(last_row + 1), frames, std::vector<int16_t>(static_cast<size_t>(last_row + 1) * frames)}; }

// Not yet built: filled in by its own change.
#include "picture/picture_file.h"

void LoadPicture(const std::string&, PictureLines&) {}
void DrawPictureDissolve(int16_t, int16_t, const PictureLines&) {}
PictureLines CreatePicture(int16_t elements) { return PictureLines(elements); }

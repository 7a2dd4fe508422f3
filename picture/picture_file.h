// Text picture files and the sixteen-pass dissolve that draws them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Element 0 the width line, 1 the height line, r + 2 pixel row r. The size
// is fixed by the creator: the capacity of the picture.
using PictureLines = std::vector<std::string>;

PictureLines CreatePicture(int16_t elements);
void LoadPicture(const std::string& name, PictureLines& picture);
void DrawPictureDissolve(int16_t x, int16_t y, const PictureLines& picture);

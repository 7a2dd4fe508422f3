// Block files and the stores they load into: single blocks placed once, and
// image strips holding one block per column (frame).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A two-dimensional word store, column-major: element (i, f) is word
// f * rows + i. Column f holds frame f.
struct ImageStrip {
    int16_t rows = 0;    // words per frame (R + 1)
    int16_t frames = 0;  // F
    std::vector<int16_t> words;
    std::string name;  // the file loaded last, which a put tells the host it shows
};

// A strip with word indices 0..last_row in each of frames columns, all zero.
ImageStrip CreateStrip(int16_t last_row, int16_t frames);
void FreeStrip(ImageStrip& strip);

void LoadAndPutImage(int16_t x, int16_t y, const std::string& name, int16_t action);
void LoadImageFrames(const std::string& name, ImageStrip& strip);
void PutImageFrame(int16_t x, int16_t y, int16_t frame, const ImageStrip& strip, int16_t action);

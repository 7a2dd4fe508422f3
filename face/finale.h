// Steps of the finale that can be checked on their own.
#pragma once
#include <cstdint>
#include <string>

#include "palette/palette.h"

// The five part layers over the shaded face, chosen by Choice2 to Choice5.
void LayFaceParts();
// Softens the composite in place over the face window.
void SmoothFace();
// White rings close in while every palette entry rises to white.
void CloseInRings();
// The afterword page's square, its frames and its picture, in the colours
// of the page's palette table.
void DrawAfterwordPage();
// Types afterword line k (1..11) two bytes a step.
void TypeAfterwordLine(int16_t k, const std::string& line);

// The afterword page's palette at each stage, for the art tools: as the page
// is shown, after the picture colours of line 4 and of line 8, and once the
// signature has faded in.
enum : int16_t { AfterwordShown, AfterwordLine4, AfterwordLine8, AfterwordSigned };
void GetAfterwordPalette(int16_t stage, Palette& pal);

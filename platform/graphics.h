// Drawing on the 640 x 480 16-colour surface and the screen mode switch.
// Everything the program shows goes through these routines; the line
// rasterisation is exact because board 1 measures the outline it draws.
#pragma once
#include <cstdint>
#include <span>

enum : int16_t { TextMode = 0, GraphicsMode = 1 };

inline constexpr int16_t ScreenWidth = 640;
inline constexpr int16_t ScreenHeight = 480;

// Solid line pattern: every pixel drawn.
inline constexpr int16_t SolidStyle = -1;

enum : int16_t { PutPset = 1, PutPreset = 2, PutAnd = 3, PutOr = 4, PutXor = 5 };

void SetScreenMode(int16_t mode);
void ClearScreen();

void DrawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour, int16_t style);
void DrawLineTo(int16_t x2, int16_t y2, int16_t colour, int16_t style);
void DrawBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void FillBox(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void SetPixel(int16_t x, int16_t y, int16_t colour);
int16_t GetPixel(int16_t x, int16_t y);
void DrawCircle(int16_t cx, int16_t cy, double radius, int16_t colour);

// Places the image block that starts at block[0] (width, height, plane rows)
// with its top-left pixel at (x, y). The span is the store the block lives in,
// from the block's first word to the end of the store: a block that claims
// more words than that is a fatal error, never a read past the store.
void PutBlock(int16_t x, int16_t y, std::span<const int16_t> block, int16_t action);

// The point kept between graphics operations (DrawLineTo starts from it).
struct Point {
    int16_t x;
    int16_t y;
};
Point CurrentPoint();

// Not yet built: filled in by its own change.
#include "text/draw_text.h"

void DrawText(int16_t&, int16_t, const std::string&, int16_t, int16_t) {}
void DrawAsciiGlyph(int16_t&, int16_t, const std::string&, int16_t) {}

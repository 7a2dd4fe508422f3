// Not yet built: filled in by its own change.
#include "text/johab.h"

void SplitJohab(const std::string&) {}
void DrawHangulGlyph(int16_t&, int16_t, const std::string&, int16_t) {}
int16_t JohabInitial; int16_t JohabMedial; int16_t JohabFinal;

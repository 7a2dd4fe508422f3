// Not yet built: filled in by its own change.
#include "text/fonts.h"

void LoadEnglishFont(const std::string&) {}
void LoadHangulFont(const std::string&) {}

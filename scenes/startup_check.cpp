// Not yet built: filled in by its own change.
#include "scenes/startup_check.h"
#include "platform/graphics.h"

void LoadFonts(const std::string&, const std::string&) {}
void StartupCheck() { SetScreenMode(GraphicsMode); }

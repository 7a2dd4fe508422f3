// Not yet built: filled in by its own change.
#include "scenes/scenes.h"

void Board0Scene() {}

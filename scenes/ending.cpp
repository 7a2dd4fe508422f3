// Not yet built: filled in by its own change.
#include "scenes/scenes.h"
#include "platform/program_end.h"

void EndingScene() { EndProgram(0); }

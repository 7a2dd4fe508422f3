// mk3: MORAVINKA 3, a face-montage entertainment program.
#include "app/startup_sequence.h"
#include "platform/frontend.h"

int main(int argc, char** argv) { return RunPlatform(argc, argv, StartupSequence); }

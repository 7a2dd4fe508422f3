// mk3 under node: the browser build's headless form, with the native front
// end and no display (a run that asks for one is refused at the start-up
// check, as on a machine without a window).
#include "app/startup_sequence.h"
#include "host/front_end.h"

int main(int argc, char** argv) { return host::RunMain(argc, argv, StartupSequence, nullptr); }

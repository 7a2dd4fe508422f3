// Puts the platform back in the state of a program that has not started,
// for the tests and fuzz targets that run many programs' worth of routines
// in one process: no file open or half-written, no poll hook, no scene
// entered, the pointer hidden, nobody listening to the run's events or
// costs. The screen, the DAC and the data folders are left as they are.
#pragma once

namespace platform {

void ResetPlatform();

}  // namespace platform

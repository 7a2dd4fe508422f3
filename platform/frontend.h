// The platform front end: reads the options that choose and set up the
// platform, then runs the program, which reads no command line itself.
#pragma once

int RunPlatform(int argc, char** argv, void (*program)());

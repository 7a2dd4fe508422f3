// Put in front of every file of the program and its platform routines by
// the build: they draw, read files and ask for the time through the
// platform alone, never through a library of a backend. A file that
// includes libpng's or SDL's header no longer compiles.
#pragma once
#pragma GCC poison png_structp png_create_read_struct png_create_write_struct
#pragma GCC poison SDL_Init SDL_Window SDL_Event

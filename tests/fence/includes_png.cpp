// A file of the program that reaches for libpng: the build must refuse it.
#include <png.h>

int UsesPng() { return PNG_LIBPNG_VER_MAJOR; }

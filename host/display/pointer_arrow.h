// The arrow that a display backend draws for the pointer, in screen pixels
// of the 640 x 480 frame. Like the pointer of a DOS mouse driver in the
// 16-colour mode it is made of colour 0 (the outline) and colour 15 (the
// inside), shown through the colour table of the moment, so it fades with
// the picture just as the original pointer did.
#pragma once
#include <cstdint>

namespace host {

inline constexpr int kPointerWidth = 12;
inline constexpr int kPointerHeight = 19;

// '#': colour 0, '.': colour 15, ' ': the picture shows through.
// The hot spot is the tip, the top-left pixel.
// clang-format off
inline constexpr const char* kPointerShape[kPointerHeight] = {
    "#           ",
    "##          ",
    "#.#         ",
    "#..#        ",
    "#...#       ",
    "#....#      ",
    "#.....#     ",
    "#......#    ",
    "#.......#   ",
    "#........#  ",
    "#.........# ",
    "#......#####",
    "#...#..#    ",
    "#..##..#    ",
    "#.#  #..#   ",
    "##   #..#   ",
    "#     #..#  ",
    "      #..#  ",
    "       ##   ",
};
// clang-format on

}  // namespace host

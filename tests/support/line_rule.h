// The line rule in closed form, to check the program's stepping against:
// a line goes from its left end (its first end when upright) one pixel per
// step along its longer axis (the vertical one when the two are equal),
// and the pixel at step i sits minor * i / major along the other axis,
// rounded up from a quarter of a pixel on: floor(minor * i / major + 3/4).
#pragma once
#include <utility>
#include <vector>

namespace testing_support {

// The pixels of the line from (x1, y1) to (x2, y2) in the order they are
// drawn, unpatterned and not clipped.
std::vector<std::pair<int, int>> QuarterPixelLine(int x1, int y1, int x2, int y2);

}  // namespace testing_support

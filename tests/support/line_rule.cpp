/*
 * Computes each pixel straight from its step number, with no running error term that could carry a
 * slip onward.
 */
#include "support/line_rule.h"

#include <cstdlib>

namespace testing_support {

std::vector<std::pair<int, int>> QuarterPixelLine(int x1, int y1, int x2, int y2) {
    if (x1 > x2) std::swap(x1, x2), std::swap(y1, y2);
    const int dx = x2 - x1, dy = std::abs(y2 - y1), sy = y2 >= y1 ? 1 : -1;
    const bool along_x = dx > dy;
    const int major = along_x ? dx : dy, minor = along_x ? dy : dx;
    std::vector<std::pair<int, int>> out;
    // Both ends count: (0, 0) to (4, 1) gives five pixels with m = 0, 1, 1, 1, 1.
    for (int i = 0; i <= major; ++i) {
        // floor(minor * i / major + 3/4), in whole numbers.
        const int m = major == 0 ? 0 : (4 * minor * i + 3 * major) / (4 * major);
        out.push_back(along_x ? std::pair{x1 + i, y1 + sy * m} : std::pair{x1 + m, y1 + sy * i});
    }
    return out;
}

}  // namespace testing_support

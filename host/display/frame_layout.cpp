#include "host/display/frame_layout.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace host {

FrameLayout LayoutFor(int drawable_width, int drawable_height, ScaleMode mode) {
    FrameLayout layout;
    layout.width = std::max(1, drawable_width);
    layout.height = std::max(1, drawable_height);
    const int whole = std::min(layout.width / kFrameWidth, layout.height / kFrameHeight);
    if (mode == ScaleMode::kInteger && whole >= 1) {
        layout.picture_width = kFrameWidth * whole;
        layout.picture_height = kFrameHeight * whole;
    } else if (layout.width * 3 <= layout.height * 4) {
        // Narrower than 4:3: the width limits, the height follows (rounded,
        // never more than the drawable's).
        layout.picture_width = layout.width;
        layout.picture_height = std::max(1, (layout.width * 3 + 2) / 4);
    } else {
        layout.picture_height = layout.height;
        layout.picture_width = std::max(1, (layout.height * 4 + 1) / 3);
    }
    layout.left = (layout.width - layout.picture_width) / 2;
    layout.top = (layout.height - layout.picture_height) / 2;
    return layout;
}

int SharpMultiple(int frame_size, int picture_size) {
    if (picture_size <= frame_size) return 1;
    // Drawable pixels are 1/s frame pixels wide (s = picture / frame); the
    // blend around each frame pixel's edge is 1/k frame pixels wide. The
    // drawable pixel holding a frame pixel's centre has its own centre
    // within 1/(2s) of it, clear of the blends when 1/2 - 1/(2k) >= 1/(2s),
    // that is k >= s / (s - 1).
    const int smallest = (picture_size + frame_size - 1) / frame_size;
    const int clear = (picture_size + (picture_size - frame_size) - 1) / (picture_size - frame_size);
    return std::max(smallest, clear);
}

void FirstWindowSize(int usable_width, int usable_height, ScaleMode mode, int& width, int& height) {
    const int room_width = usable_width * 9 / 10;
    const int room_height = usable_height * 9 / 10;
    const int whole = std::min(room_width / kFrameWidth, room_height / kFrameHeight);
    if (whole >= 2 || (mode == ScaleMode::kInteger && whole >= 1)) {
        width = kFrameWidth * whole;
        height = kFrameHeight * whole;
        return;
    }
    const FrameLayout fit = LayoutFor(room_width, room_height, ScaleMode::kFit);
    width = fit.picture_width;
    height = fit.picture_height;
}

void ToFramePixel(const FrameLayout& layout, int x, int y, int16_t& frame_x, int16_t& frame_y) {
    // Through the drawable pixel's centre, which decides what it shows;
    // floor division, so that points left of or above the picture clamp
    // to 0.
    const auto frame = [](int v, int origin, int size, int limit) {
        const int64_t d = (2 * int64_t{v - origin} + 1) * limit;
        const int64_t f = d >= 0 ? d / (2 * int64_t{size}) : -1;
        return static_cast<int16_t>(std::clamp<int64_t>(f, 0, limit - 1));
    };
    frame_x = frame(x, layout.left, layout.picture_width, kFrameWidth);
    frame_y = frame(y, layout.top, layout.picture_height, kFrameHeight);
}

namespace {

// The table of one axis: n frame pixels shown as m drawable pixels.
FrameScaler::Axis SharpAxis(int n, int m) {
    FrameScaler::Axis axis;
    axis.first.resize(m);
    axis.second.resize(m);
    axis.weight.resize(m);
    const int64_t k = SharpMultiple(n, m);
    const int64_t texels = n * k;  // of the frame enlarged k times
    for (int p = 0; p < m; ++p) {
        // Drawable pixel p's centre, in enlarged pixels, is c = (p + 1/2)
        // n k / m; linear filtering mixes the enlarged pixels whose centres
        // lie either side of it, j and j + 1 with j = floor(c - 1/2), the
        // second by c - 1/2 - j. In units of 1/(2m):
        const int64_t at = (2 * p + 1) * n * k - m;
        int64_t j = at >= 0 ? at / (2 * m) : -1;
        int64_t part = at - j * 2 * m;
        if (j < 0) j = 0, part = 0;  // beyond the first centre: the edge
        if (j >= texels - 1) j = texels - 1, part = 0;
        int a = static_cast<int>(j / k);
        int b = static_cast<int>(std::min(j + 1, texels - 1) / k);
        int w = static_cast<int>((part * 256 + m) / (2 * m));
        if (a == b || w == 0) b = a, w = 0;
        if (w == 256) a = b, w = 0;
        axis.first[p] = static_cast<int16_t>(a);
        axis.second[p] = static_cast<int16_t>(b);
        axis.weight[p] = static_cast<uint16_t>(w);
    }
    // Both frame pixels grow with p, so the drawable pixels that show any
    // of the frame pixels x0..x1 - 1 run from from[x0] to to[x1 - 1].
    axis.from.assign(n, m);
    axis.to.assign(n, 0);
    for (int p = m - 1; p >= 0; --p) axis.from[axis.second[p]] = p;
    for (int i = n - 2; i >= 0; --i) axis.from[i] = std::min(axis.from[i], axis.from[i + 1]);
    for (int p = 0; p < m; ++p) axis.to[axis.first[p]] = p + 1;
    for (int i = 1; i < n; ++i) axis.to[i] = std::max(axis.to[i], axis.to[i - 1]);
    return axis;
}

// a and b mixed, w / 256 of b, each 8-bit channel on its own.
inline uint32_t Mix(uint32_t a, uint32_t b, uint32_t w) {
    if (w == 0) return a;
    const uint32_t v = 256 - w;
    const uint32_t odd = (((a & 0x00FF00FFu) * v + (b & 0x00FF00FFu) * w) >> 8) & 0x00FF00FFu;
    const uint32_t even = (((a >> 8) & 0x00FF00FFu) * v + ((b >> 8) & 0x00FF00FFu) * w) & 0xFF00FF00u;
    return odd | even;
}

}  // namespace

FrameScaler::FrameScaler(const FrameLayout& layout)
    : layout_(layout),
      columns_(SharpAxis(kFrameWidth, layout.picture_width)),
      rows_(SharpAxis(kFrameHeight, layout.picture_height)) {}

FrameScaler::Box FrameScaler::Touched(int x0, int y0, int x1, int y1) const {
    x0 = std::clamp(x0, 0, kFrameWidth);
    x1 = std::clamp(x1, 0, kFrameWidth);
    y0 = std::clamp(y0, 0, kFrameHeight);
    y1 = std::clamp(y1, 0, kFrameHeight);
    if (x0 >= x1 || y0 >= y1) return {};
    Box box{columns_.from[x0], rows_.from[y0], columns_.to[x1 - 1], rows_.to[y1 - 1]};
    // What lies outside the drawable (a picture larger than it) is left out.
    box.x1 = std::min(box.x1, layout_.width - layout_.left);
    box.y1 = std::min(box.y1, layout_.height - layout_.top);
    if (box.x0 >= box.x1 || box.y0 >= box.y1) return {};
    return Box{box.x0 + layout_.left, box.y0 + layout_.top, box.x1 + layout_.left, box.y1 + layout_.top};
}

FrameScaler::Box FrameScaler::Draw(const Frame& frame, const std::array<uint32_t, 16>& colours, uint32_t* pixels,
                                   int pitch, int x0, int y0, int x1, int y1) const {
    const Box box = Touched(x0, y0, x1, y1);
    if (box.x0 >= box.x1) return box;
    // A frame row as the box's drawable columns show it (blended across),
    // kept while drawable rows repeat it.
    const int width = box.x1 - box.x0;
    std::vector<uint32_t> upper(width), lower(width);
    int upper_row = -1, lower_row = -1;
    const auto across = [&](int row, std::vector<uint32_t>& out) {
        const uint8_t* in = &frame.pixels[row * kFrameWidth];
        for (int i = 0; i < width; ++i) {
            const int q = box.x0 + i - layout_.left;
            const uint32_t w = columns_.weight[q];
            const uint32_t c = colours[in[columns_.first[q]] & 15];
            out[i] = w == 0 ? c : Mix(c, colours[in[columns_.second[q]] & 15], w);
        }
    };
    const auto row_at = [&](int y) {
        return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch) +
               box.x0;
    };
    for (int y = box.y0; y < box.y1; ++y) {
        const int p = y - layout_.top;
        const int a = rows_.first[p], b = rows_.second[p];
        const uint32_t wy = rows_.weight[p];
        if (a != upper_row) {
            if (a == lower_row) {
                std::swap(upper, lower);
                std::swap(upper_row, lower_row);
            } else {
                across(a, upper);
                upper_row = a;
            }
        }
        uint32_t* out = row_at(y);
        if (wy == 0) {
            std::copy(upper.begin(), upper.end(), out);
            continue;
        }
        if (b != lower_row) {
            across(b, lower);
            lower_row = b;
        }
        for (int i = 0; i < width; ++i) out[i] = Mix(upper[i], lower[i], wy);
    }
    return box;
}

int CaptionStripHeight(int lines, int scale) { return (16 * lines + 8) * scale; }

CaptionPlace CaptionPlaceFor(const FrameLayout& layout, int lines) {
    CaptionPlace place;
    place.scale = std::max(1, std::min(layout.picture_width / kFrameWidth, layout.picture_height / kFrameHeight));
    place.left = layout.left;
    place.width = layout.picture_width;
    place.columns = place.width / (8 * place.scale);
    place.height = CaptionStripHeight(lines, place.scale);
    const int bottom = layout.top + layout.picture_height;
    place.over_picture = layout.height - bottom < place.height;
    place.top = place.over_picture ? bottom - place.height : bottom;
    return place;
}

}  // namespace host

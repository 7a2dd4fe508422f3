// Where the frame goes in a display: the rule that fits the 640 x 480
// picture to a drawable (as large as fits, or at whole-number scales), the
// sharp scaler that draws it there, a new window's first size, and the
// mapping of a point of the drawable back to a frame pixel. The window and
// the page lay their pictures out by it alike.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "host/display/frame.h"

namespace host {

// How the picture is fitted to a drawable: as large as fits (sharp between
// whole numbers), or at whole-number scales only.
enum class ScaleMode { kFit, kInteger };

// Where the picture goes in a drawable of the given size. It keeps the
// frame's 4:3 shape and takes the largest rectangle of that shape that
// fits, centred, the rest black. At a whole-number fit that is exactly the
// whole-number scale. With kInteger it is the largest whole-number scale
// that fits, and below 1 x the fit (a whole-number picture would be cut).
struct FrameLayout {
    int width = kFrameWidth;  // of the drawable
    int height = kFrameHeight;
    int left = 0;  // of the picture in the drawable
    int top = 0;
    int picture_width = kFrameWidth;
    int picture_height = kFrameHeight;
    bool operator==(const FrameLayout&) const = default;
};
FrameLayout LayoutFor(int drawable_width, int drawable_height, ScaleMode mode = ScaleMode::kFit);

// Between whole numbers the picture is drawn sharp: the frame enlarged by a
// whole number with nearest-neighbour, then brought to the picture's size
// with linear filtering, so each frame pixel is a block of its colour and
// only its edges blend, across less than one drawable pixel. This is that
// whole number for one axis (frame_size frame pixels shown as picture_size
// drawable pixels): the smallest multiple at least as large as the
// picture, raised where needed so that the drawable pixel holding a frame
// pixel's centre is that pixel's colour unblended (between 1 x and 2 x the
// smallest multiple alone blends some of them); 1 when the picture is
// smaller than the frame.
int SharpMultiple(int frame_size, int picture_size);

// A new window's size on a screen whose usable area is given: the picture
// as large as fits in 9/10 of it, a whole-number scale when 2 x or more
// fits (or always with kInteger), else the fit.
void FirstWindowSize(int usable_width, int usable_height, ScaleMode mode, int& width, int& height);

// A point of the drawable as a frame pixel, through the layout's picture,
// clamped to the frame (a point in the black border counts as the nearest
// edge).
void ToFramePixel(const FrameLayout& layout, int x, int y, int16_t& frame_x, int16_t& frame_y);

// Where the caption line goes in a drawable laid out so: the picture's
// width, in the console font at scale (the largest whole number at most
// the picture's own scale, at least 1), its lines (a caption too long for
// one is broken into more) on a strip that lies in the free band under the
// picture when the band is tall enough for it, else over the picture's
// bottom edge, where it is drawn half transparent.
struct CaptionPlace {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    int columns = 0;  // glyphs across
    bool over_picture = false;
    bool operator==(const CaptionPlace&) const = default;
};
// The height of a strip of lines lines at scale: the lines and a margin of
// a quarter of a line above and below.
int CaptionStripHeight(int lines, int scale);
CaptionPlace CaptionPlaceFor(const FrameLayout& layout, int lines);

// Draws frames into a 32-bit drawable of one layout, sharp as above. Made
// once per layout: it holds, for each drawable column and row of the
// picture, the two frame pixels it shows and how much of the second.
class FrameScaler {
public:
    explicit FrameScaler(const FrameLayout& layout = {});
    const FrameLayout& layout() const { return layout_; }

    // A box in drawable pixels: x0, y0 inclusive, x1, y1 exclusive.
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool operator==(const Box&) const = default;
    };
    // Draws what the frame pixels x0 <= x < x1, y0 <= y < y1 touch into the
    // drawable (pitch in bytes; colours[index] already in the drawable's
    // format, four 8-bit channels) and returns the drawable box it drew.
    // Nothing outside that box is touched.
    Box Draw(const Frame& frame, const std::array<uint32_t, 16>& colours, uint32_t* pixels, int pitch, int x0, int y0,
             int x1, int y1) const;
    // The drawable box that Draw fills for that frame box.
    Box Touched(int x0, int y0, int x1, int y1) const;

    // One axis: drawable pixel p of the picture shows frame pixel first[p]
    // blended with second[p] by weight[p] / 256.
    struct Axis {
        std::vector<int16_t> first, second;
        std::vector<uint16_t> weight;
        // For frame pixel i: the first drawable pixel that shows it or a
        // later one, and one past the last that shows it or an earlier one.
        std::vector<int> from, to;
    };
    const Axis& columns() const { return columns_; }
    const Axis& rows() const { return rows_; }

private:
    FrameLayout layout_;
    Axis columns_, rows_;
};

}  // namespace host

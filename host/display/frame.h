// The picture a display shows: the platform's screen state turned into
// 640 x 480 colour indices and the 16 colours they are shown through, in
// the graphics mode or the text mode, with the arrow pointer over it. The
// window, the web page, the screenshots and the snapshots all take their
// colours from here, so a screenshot holds exactly what was shown.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/screen_state.h"

namespace host {

inline constexpr int kFrameWidth = 640;
inline constexpr int kFrameHeight = 480;

// 16 colours of 6-bit DAC levels: the platform's one type for them.
using platform::DacLevels;

// The colours of the text mode, 6-bit levels: the standard ones.
inline constexpr const DacLevels& kTextModePalette = platform::StandardColours;

// A 6-bit DAC level as an 8-bit colour level: (L * 255 + 31) / 63.
inline uint8_t Level8(uint8_t level) { return static_cast<uint8_t>(((level & 63u) * 255u + 31u) / 63u); }

// A copy of everything a frame is made from.
struct FrameSource {
    int16_t mode = 0;  // TextMode or GraphicsMode
    std::array<uint8_t, kFrameWidth * kFrameHeight> pixels{};
    DacLevels dac{};
    std::array<platform::TextCell, 25 * 80> cells{};
    bool pointer_visible = false;
};

// The screen state of the moment, with the pointer shown or not. Only what
// the mode shows is copied.
void CaptureFrameSource(bool pointer_visible, FrameSource& source);

struct Frame {
    std::array<uint8_t, kFrameWidth * kFrameHeight> pixels{};
    DacLevels palette{};
};

// The frame of a source, with the arrow's tip at (pointer_x, pointer_y)
// when the pointer is visible.
void ComposeFrame(const FrameSource& source, int pointer_x, int pointer_y, Frame& out);

// The 16 colours as 0xAARRGGBB, opaque.
std::array<uint32_t, 16> FrameColours(const DacLevels& palette);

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

// The smallest box holding every pixel that looks different in two frames
// (another colour index, or an index whose colour changed), as x0, y0
// (inclusive) and x1, y1 (exclusive); false when they look the same.
bool ChangedBox(const Frame& before, const Frame& after, int& x0, int& y0, int& x1, int& y1);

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

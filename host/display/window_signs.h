// What the window shows besides the program's picture: the notices of its
// title (a screenshot saved, a recording running or saved), the help F1
// lays over the picture and the English caption line under it
// (host/display/captions.h). Neither is part of the frame that screenshots,
// recordings and the program see: the title is the window's, and the help
// is drawn into the window's own pixels after that frame was taken.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/display/frame_layout.h"

namespace host {

// How long the title names a file just saved.
inline constexpr uint64_t kTitleNoticeUs = 3'000'000;

// The window's title: base, after what runs and what was just done; while
// a recording runs "● REC M:SS", its whole seconds so far, and while a
// notice lasts the notice ("saved mk3-....png").
std::string WindowTitle(const std::string& base, std::optional<uint64_t> recording_us, const std::string& notice);

// The title's notice of a file just saved under file_name: "saved NAME".
std::string SavedNotice(const std::string& file_name);

// The line the window shows at a run's normal end, in the caption's
// place, while it offers another session.
std::string EndOfferLine();

// The help's lines, as shown (in the console font, Hangul among them).
const std::vector<std::string>& HelpOverlayLines();

// Draws the help over a 32-bit picture of width x height pixels, rows
// pitch_bytes apart: a box in the middle with the picture under it at a
// quarter of its brightness, and the lines in ink, in the 8 x 16 console font at the
// largest whole scale that fits (the box is clipped on a picture too small
// even for scale 1). The darkening works on each byte, so any 8-bit-per-channel
// order of the colours is the same.
void DrawHelpOverlay(uint32_t* pixels, int pitch_bytes, int width, int height, uint32_t ink);

// A caption's lines for a line of columns glyphs: broken at spaces, a
// word longer than a line cut; no line when the caption is "".
std::vector<std::string> CaptionLines(const std::string& caption, int columns);

// Where a caption goes in a drawable laid out so, and its lines.
CaptionPlace CaptionPlaceOf(const FrameLayout& layout, const std::string& caption, std::vector<std::string>& lines);

// Draws the caption line into a 32-bit drawable laid out as layout (rows
// pitch_bytes apart): its lines centred in ink on the strip of
// CaptionPlaceFor, which under the picture is left as it is (the black
// band) and over it darkens the picture to half its brightness. Nothing
// for "".
void DrawCaptionLine(uint32_t* pixels, int pitch_bytes, const FrameLayout& layout, const std::string& caption,
                     uint32_t ink);

// The caption burnt into a 640 x 480 picture of colour indices (a
// recording asked for it): the strip over the picture's bottom edge, each
// pixel under it turned to the colour nearest half its own, the lines in
// the brightest colour. colours are the picture's 16, 8-bit levels.
void BurnCaption(uint8_t* pixels, const std::array<std::array<uint8_t, 3>, 16>& colours, const std::string& caption);

}  // namespace host

// What the window shows besides the program's picture: the notices of its
// title (a screenshot saved, a recording running or saved) and the help F1
// lays over the picture. Neither is part of the frame that screenshots,
// recordings and the program see: the title is the window's, and the help
// is drawn into the window's own pixels after that frame was taken.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// How long the title names a file just saved.
inline constexpr uint64_t kTitleNoticeUs = 3'000'000;

// The window's title: base, after what runs and what was just done; while
// a recording runs "● REC M:SS", its whole seconds so far, and while a
// notice lasts the notice ("saved mk3-....png").
std::string WindowTitle(const std::string& base, std::optional<uint64_t> recording_us, const std::string& notice);

// The title's notice of a file just saved under file_name: "saved NAME".
std::string SavedNotice(const std::string& file_name);

// The help's lines, as shown (in the console font, Hangul among them).
const std::vector<std::string>& HelpOverlayLines();

// Draws the help over a 32-bit picture of width x height pixels, rows
// pitch_bytes apart: a box in the middle with the picture under it at a
// quarter of its brightness, and the lines in ink, in the 8 x 16 console font at the
// largest whole scale that fits (the box is clipped on a picture too small
// even for scale 1). The darkening works on each byte, so any 8-bit-per-channel
// order of the colours is the same.
void DrawHelpOverlay(uint32_t* pixels, int pitch_bytes, int width, int height, uint32_t ink);

}  // namespace host

// The finished face as a picture of its own: the finale's face, cut out of
// the screen once its parts are laid and smoothed and enlarged three times
// pixel for pixel, kept as faces/mk3-face-YYYYMMDD-HHMMSS.png beside
// FACE.DAT at the end of a session that was played to its end.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/screen_state.h"

namespace host {

// The part of the finale's screen the face is laid in, and how many
// times it is enlarged.
struct FaceBox {
    int x, y, width, height;
};
inline constexpr FaceBox kFaceBox{284, 178, 74, 94};
inline constexpr int kFaceScale = 3;

// The face as the screen shows it at the moment taken: its pixels and the
// DAC's levels.
struct FaceShot {
    bool taken = false;
    std::vector<uint8_t> pixels;  // kFaceBox's, row by row
    platform::DacLevels dac{};
};

// Cuts the face out of screen.
FaceShot TakeFaceShot(const platform::ScreenState& screen);

// The shot enlarged, as an indexed PNG of the 16 colours (empty when it
// cannot be encoded).
std::vector<uint8_t> EncodeFacePng(const FaceShot& shot);

// A decorator that takes the shot at the first read of the pointer in the
// finale: the finale reads it first for its click prompt, once the face
// is laid and smoothed, and before anything is drawn over it.
std::unique_ptr<platform::Backend> CreateFaceCatcher(std::unique_ptr<platform::Backend> inner, FaceShot* shot);

// Writes the shot into folder/faces (made when missing) under a name of the
// local time `when`; returns the path, or "" with error.
std::string WriteFacePicture(const FaceShot& shot, const std::string& folder, std::time_t when, std::string& error);

}  // namespace host

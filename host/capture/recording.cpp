#include "host/capture/recording.h"

#include <algorithm>
#include <cctype>

#include "host/capture/gif_recording.h"
#include "host/capture/video_recording.h"

namespace host {

std::optional<RecordFormat> RecordFormatOf(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
    std::string extension = path.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == "gif") return RecordFormat::kGif;
    if (extension == "webm") return RecordFormat::kWebm;
    if (extension == "mp4") return RecordFormat::kMp4;
    return std::nullopt;
}

void PictureOf(const Frame& frame, RecordPicture& picture) {
    picture.pixels = frame.pixels;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = Level8(frame.palette[i][c]);
}

std::unique_ptr<RecordingEncoder> OpenRecording(const std::string& path, RecordFormat format, std::string& error) {
    if (format == RecordFormat::kGif) return OpenGifRecording(path, error);
    return OpenVideoRecording(path, format, error);
}

}  // namespace host

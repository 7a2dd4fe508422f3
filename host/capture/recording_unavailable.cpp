// The browser build has neither giflib nor FFmpeg.
#include "host/capture/gif_recording.h"
#include "host/capture/video_recording.h"

namespace host {

std::unique_ptr<RecordingEncoder> OpenGifRecording(const std::string&, std::string& error) {
    error = "this build cannot record";
    return nullptr;
}

std::unique_ptr<RecordingEncoder> OpenVideoRecording(const std::string&, RecordFormat, std::string& error) {
    error = "this build cannot record";
    return nullptr;
}

}  // namespace host

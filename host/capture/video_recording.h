// The WebM and MP4 encoders behind OpenRecording (FFmpeg's libraries).
#pragma once
#include <memory>
#include <string>

#include "host/capture/recording.h"

namespace host {

std::unique_ptr<RecordingEncoder> OpenVideoRecording(const std::string& path, RecordFormat format, std::string& error);

}  // namespace host

// The encoders behind OpenRecording, one per kind of file.
#pragma once
#include <memory>
#include <string>

#include "host/capture/recording.h"

namespace host {

std::unique_ptr<RecordingEncoder> OpenGifRecording(const std::string& path, std::string& error);
std::unique_ptr<RecordingEncoder> OpenVideoRecording(const std::string& path, RecordFormat format, std::string& error);

}  // namespace host

// The GIF encoder behind OpenRecording, in the native build and the page.
#pragma once
#include <memory>
#include <string>

#include "host/capture/recording.h"

namespace host {

std::unique_ptr<RecordingEncoder> OpenGifRecording(const std::string& path, std::string& error);

}  // namespace host

// The browser build has no FFmpeg: the page records its videos itself.
#include "host/capture/video_recording.h"

#include "host/locale/translate.h"
namespace host {

std::unique_ptr<RecordingEncoder> OpenVideoRecording(const std::string&, RecordFormat, std::string& error) {
    error = _("this build cannot record videos");
    return nullptr;
}

}  // namespace host

#include "host/capture/recording.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

#include "host/capture/gif_recording.h"
#include "host/capture/video_recording.h"
#include "host/ending/output_file.h"

namespace host {

std::optional<RecordFormat> RecordFormatOf(const std::string& path) {
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.') return std::nullopt;
    std::string extension = path.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const RecordFormatName& f : kRecordFormats)
        if (extension == f.extension) return f.format;
    return std::nullopt;
}

const char* RecordExtension(RecordFormat format) {
    for (const RecordFormatName& f : kRecordFormats)
        if (f.format == format) return f.extension;
    return "";
}

std::string RecordExtensionList() {
    std::string out;
    const size_t n = std::size(kRecordFormats);
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) out += i + 1 == n ? _(" or ") : ", ";
        out += kRecordFormats[i].extension;
    }
    return out;
}

std::string RecordFormatsHelp() {
    std::string out;
    const size_t n = std::size(kRecordFormats);
    const auto alike = [](size_t a, size_t b) {
        return std::strcmp(kRecordFormats[a].nature, kRecordFormats[b].nature) == 0;
    };
    // A group of formats alike, then what they are good for.
    std::string group;
    for (size_t i = 0; i < n; ++i) {
        const RecordFormatName& f = kRecordFormats[i];
        const bool starts = i == 0 || !alike(i - 1, i);
        if (!starts) group += _(" or ");
        group += f.extension;
        if (*f.codec) group += std::string(" (") + f.codec + ")";
        if (i + 1 == n || !alike(i, i + 1)) {
            size_t first = i;
            while (first > 0 && alike(first - 1, i)) --first;
            if (!out.empty()) out += _(", or ");
            // TRANSLATORS: the formats of a group, then what they are good for.
            out += Format(_("%s, %s"), Format(_(kRecordFormats[first].article), group.c_str()).c_str(), _(f.nature));
            group.clear();
        }
    }
    return out;
}

void PictureOf(const Frame& frame, RecordPicture& picture) {
    picture.pixels = frame.pixels;
    for (int i = 0; i < 16; ++i)
        for (int c = 0; c < 3; ++c) picture.colours[i][c] = Level8(frame.palette[i][c]);
}

namespace {

// An encoder over the file of an OutputFile: the recording goes into the
// temporary file and is put in place when it is complete, so that one that
// fails half-way (a full disk) leaves the file that was there, and no cut
// one under its name.
class PlacedRecording final : public RecordingEncoder {
public:
    bool Open(const std::string& path, RecordFormat format, std::string& error) {
        if (!file_.Open(path, error)) return false;
        // The encoders open their files by name; the file is held open
        // meanwhile, so that a FIFO's reader does not see it end between.
        inner_ = format == RecordFormat::kGif ? OpenGifRecording(file_.WritePath(), error)
                                              : OpenVideoRecording(file_.WritePath(), format, error);
        file_.ReleaseDescriptor();
        if (!inner_) file_.Abandon();
        return inner_ != nullptr;
    }

    bool Show(const RecordPicture& picture, uint64_t at_us) override {
        if (inner_ && inner_->Show(picture, at_us)) return true;
        return Failed();
    }

    bool Finish(const RecordPicture& last, uint64_t end_us) override {
        if (!inner_ || !inner_->Finish(last, end_us)) return Failed();
        inner_.reset();  // closed before it is put in place
        if (file_.Commit(error_)) return true;
        return false;
    }

private:
    bool Failed() {
        if (inner_) error_ = inner_->Error();
        inner_.reset();
        file_.Abandon();
        return false;
    }

    OutputFile file_;  // declared first: the encoder closes its file before this removes it
    std::unique_ptr<RecordingEncoder> inner_;
};

}  // namespace

std::unique_ptr<RecordingEncoder> OpenRecording(const std::string& path, RecordFormat format, std::string& error) {
    auto recording = std::make_unique<PlacedRecording>();
    if (!recording->Open(path, format, error)) return nullptr;
    return recording;
}

}  // namespace host

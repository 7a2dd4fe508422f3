// Recordings of a run: the pictures it showed, as an animated GIF or a
// video. An encoder is handed the picture changes in the order of a clock,
// each with the moment from which it shows, and makes its own timing from
// them: the GIF a frame per change (changes too close together merged),
// the video a constant 60 frames a second. It keeps no clock of its own, so
// the same encoder serves a headless run on the virtual clock (encoding
// inline) and a display on the real one (fed from a thread of its own).
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/display/frame.h"
#include "host/locale/translate.h"
#include "platform/graphics.h"

namespace host {

enum class RecordFormat { kGif, kWebm, kMp4 };

// Every format a recording is written in, once: the extension of the file
// name that asks for it, and the words --help describes it in. The help,
// the refusal of another name and the record key's file names are made
// from here.
struct RecordFormatName {
    RecordFormat format;
    const char* extension;  // with its dot, in lower case
    const char* article;    // "a %s" or "an %s", as the extension is read out
    const char* codec;      // the video codec, "" for none
    const char* nature;     // what the file is good for; formats alike in it follow each other
};
inline constexpr RecordFormatName kRecordFormats[] = {
    {RecordFormat::kGif, ".gif", N_("a %s"), "", N_("exact")},
    {RecordFormat::kWebm, ".webm", N_("a %s"), "VP9", N_("exact")},
    {RecordFormat::kMp4, ".mp4", N_("an %s"), "H.264", N_("small for sharing and near the pictures, not exact")},
};

// The format that a file name asks for by its extension, in any case;
// nullopt for any other name.
std::optional<RecordFormat> RecordFormatOf(const std::string& path);
// The extension of a format's files, with its dot.
const char* RecordExtension(RecordFormat format);
// The extensions in words: ".gif, .webm or .mp4".
std::string RecordExtensionList();
// The formats as --help describes them: "a .gif or .webm (VP9), exact, or
// an .mp4 (H.264), ...", the formats alike in nature under one description.
std::string RecordFormatsHelp();

// One picture: the screen's colour indices and the 16 colours they show, in
// 8-bit levels (the host's colour rule already applied).
struct RecordPicture {
    std::array<uint8_t, ScreenWidth * ScreenHeight> pixels{};
    std::array<std::array<uint8_t, 3>, 16> colours{};
    bool operator==(const RecordPicture&) const = default;
};

// The picture of a frame as a display composed it: its indices, and its
// colours in 8-bit levels by the snapshots' rule (Level8). Every recording
// takes its pictures from here, the page's GIF as much as --record's.
void PictureOf(const Frame& frame, RecordPicture& picture);

class RecordingEncoder {
public:
    virtual ~RecordingEncoder() = default;
    // The picture shown after at_us, microseconds from the recording's
    // start, until the next one; the first is the picture at 0. Times only
    // grow. False when the file could not be written (Error says why);
    // what follows is then ignored.
    virtual bool Show(const RecordPicture& picture, uint64_t at_us) = 0;
    // The recording ends at end_us with `last` on show (the final picture
    // of a run, drawn at its very end, is kept in the file); the file is
    // completed and closed. False when it could not be.
    virtual bool Finish(const RecordPicture& last, uint64_t end_us) = 0;
    const std::string& Error() const { return error_; }

protected:
    std::string error_;
};

// Creates the file at path and an encoder for it; nullptr (and error set)
// when it cannot be made.
std::unique_ptr<RecordingEncoder> OpenRecording(const std::string& path, RecordFormat format, std::string& error);

}  // namespace host

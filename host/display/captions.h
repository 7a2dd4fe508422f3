// The English captions of what the program shows in Korean: the table of
// every Korean text it draws and every picture it shows with Korean
// lettering, each with its English; how a run's events say which of them
// the screen holds now; and when captions are on by default. The captions
// stand beside the picture (the window's line under it, the page's line
// under the canvas) and never enter the program's screen, its snapshots or
// its recordings, unless a recording is asked to burn them in (--captions
// with --record).
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>

#include "platform/run_events.h"

namespace host {

// One row of the table. A picture's row names its data file as the program
// spells it, and a strip's frame after a colon ("BOARD0.SPR:2"); its
// korean is the picture's lettering, for whoever reads the table. A text's
// row has no picture: its korean is the text itself (as UTF-8), which is
// what a drawn text is found by.
struct Caption {
    const char* picture;  // nullptr for a text
    const char* korean;
    const char* english;
};

// Every row, pictures first in the order a run shows them, then the texts.
std::span<const Caption> CaptionTable();

// Johab bytes (the program's two-byte Hangul) as UTF-8; single bytes stay
// as they are, a code that is no syllable becomes U+FFFD.
std::string JohabToUtf8(const std::string& johab);

// True when the text holds a byte of 128 or more: a Johab character.
bool HasHangul(const std::string& text);

// The English of a picture shown (name as the program spells it, looked up
// without regard to case; a strip's frame row first, then the file's row),
// or of a text drawn (its Johab bytes); nullptr when it has none.
const char* PictureCaption(const std::string& name, int frame);
const char* TextCaption(const std::string& johab);

// The table as JSON for the page: {"pictures": {"NAME:F": "english", ...},
// "texts": {"korean": "english", ...}}.
std::string CaptionTableJson();

// The caption of the moment: set on the program's thread as the run's
// events come, read by a display's thread (and the recording's burn-in).
// Each change counts up the serial, so a reader can tell there is news.
class CaptionBoard {
public:
    void Set(const std::string& english);
    std::string Text() const;
    uint64_t Serial() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
    uint64_t serial_ = 0;
};

// A run's events, told on to next (the capture), and what they say of the
// caption: a captioned picture put or a captioned text drawn makes its
// English the caption until another replaces it, a scene begins or the
// screen goes back to text mode. The afterword's lines are drawn piece by
// piece: a piece of the built-in data's latest Korean line shows that
// line's caption.
class CaptionEvents final : public platform::RunEvents {
public:
    CaptionEvents(platform::RunEvents* next, CaptionBoard& board) : next_(next), board_(board) {}

    void Event(uint64_t at_us, const std::string& event) override;
    void SceneEntered(int count, const std::string& name, const platform::ScreenState& screen) override;
    void PollPassed(uint64_t now_us, const platform::ScreenState& screen) override;
    void OutputCommitted(const std::string& path) override;
    void TextDrawn(uint64_t at_us, const std::string& text) override;
    void DataTextRead(uint64_t at_us, const std::string& text) override;
    void PictureShown(uint64_t at_us, const std::string& name, int frame) override;

private:
    platform::RunEvents* next_;
    CaptionBoard& board_;
    std::string line_;  // the built-in data's latest line with Hangul
};

// Whether captions are on when nothing asks: off where the user's language
// is Korean, on elsewhere. The language is the one the host speaks in
// (LanguageList: the locale's, the first of LC_ALL, LC_MESSAGES and LANG
// that is set, unless LANGUAGE names one first; not heeded without a
// locale, or in C or POSIX). MK3_NO_CAPTIONS keeps them off too, for
// scripts that compare the window's pictures. getenv is asked for each.
bool CaptionsOnByDefault(const std::function<const char*(const char*)>& getenv);

}  // namespace host

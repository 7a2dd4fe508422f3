// What the host learns of a run as it goes: the trace's events, scene
// entries, poll points, output files put in place, and the texts and
// pictures the program shows (for the captions beside the picture). The platform reports
// them here, each with the moment of the backend's clock and the screen it
// concerns, so that the host records what it was asked to
// (host/capture/run_capture.h) from what it is handed.
#pragma once
#include <cstdint>
#include <string>

#include "platform/screen_state.h"

namespace platform {

class RunEvents {
public:
    virtual ~RunEvents() = default;
    // One event of the trace ("delay 30000", "open LOGO.SPR bytes"), at the
    // backend's time at_us.
    virtual void Event(uint64_t at_us, const std::string& event) = 0;
    // A routine of the start-up sequence begins with screen as it stands;
    // count is 1 for the first.
    virtual void SceneEntered(int count, const std::string& name, const ScreenState& screen) = 0;
    // A poll point has passed at the backend's time now_us, showing screen.
    virtual void PollPassed(uint64_t now_us, const ScreenState& screen) = 0;
    // An output file was closed and now stands complete under its name.
    virtual void OutputCommitted(const std::string& path) = 0;

    // What the screen shows to read, told as it is drawn; none of it goes
    // into the trace. A text drawn with DrawText, its bytes as the program
    // holds them (Johab for Hangul): a whole text or a piece of one.
    virtual void TextDrawn(uint64_t /*at_us*/, const std::string& /*text*/) {}
    // A text taken from the built-in data (the afterword's lines are drawn
    // piece by piece after it).
    virtual void DataTextRead(uint64_t /*at_us*/, const std::string& /*text*/) {}
    // A picture of a data file put on the screen: its name as the program
    // spells it and the frame of a strip (0 for a single block or a text
    // picture file).
    virtual void PictureShown(uint64_t /*at_us*/, const std::string& /*name*/, int /*frame*/) {}
};

// nullptr: nobody listens.
void SetRunEvents(RunEvents* events);
RunEvents* CurrentRunEvents();

// Reports one event of the trace.
void Trace(const std::string& event);

// Report what is shown, as RunEvents above says.
void NoteTextDrawn(const std::string& text);
void NoteDataTextRead(const std::string& text);
void NotePictureShown(const std::string& name, int frame);

}  // namespace platform

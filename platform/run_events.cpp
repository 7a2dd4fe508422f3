/*
 * Passes trace events and notes of texts and pictures to a single registered listener, stamped
 * with the current backend's clock; with none registered they are dropped.
 */
#include "platform/run_events.h"

#include "platform/backend.h"

namespace platform {

namespace {
RunEvents* listener = nullptr;
}

// Replaces the previous listener and takes no ownership, so events must stay alive until another
// pointer or nullptr is set.
void SetRunEvents(RunEvents* events) { listener = events; }

RunEvents* CurrentRunEvents() { return listener; }

void Trace(const std::string& event) {
    if (listener) listener->Event(CurrentBackend().NowMicros(), event);
}

void NoteTextDrawn(const std::string& text) {
    if (listener) listener->TextDrawn(CurrentBackend().NowMicros(), text);
}

void NoteDataTextRead(const std::string& text) {
    if (listener) listener->DataTextRead(CurrentBackend().NowMicros(), text);
}

void NotePictureShown(const std::string& name, int frame) {
    if (listener) listener->PictureShown(CurrentBackend().NowMicros(), name, frame);
}

}  // namespace platform

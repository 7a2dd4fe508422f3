// What a run leaves behind, the one header the rest of the host includes:
// the trace, the snapshots and the text screen (RunCapture), --record's
// GIF, WebM or MP4 (ScreenRecording, inside RunCapture), the window's
// screenshots and the record key's recording (snapshot.h,
// LiveRecording), and the finished face as a picture (face_picture.h).
// Each writer is given what it writes; PNGs go through host/png.
#pragma once

#include "host/capture/face_picture.h"
#include "host/capture/live_recording.h"
#include "host/capture/recording.h"
#include "host/capture/run_capture.h"
#include "host/capture/snapshot.h"

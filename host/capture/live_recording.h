// A recording of the window, started and stopped with a key: the frames the
// window shows go to a WebM on the real clock.
//
// The display thread hands each frame it shows over (a copy, never a wait)
// and a thread of the recording's own encodes them, so neither the program's
// pauses nor the window's frames wait for the encoder. When the encoder
// falls behind, the frames waiting are merged: the newest one takes the
// place of the one not yet encoded, and the picture before it shows a
// little longer. Whatever ends the run, the program's thread stops the
// recording last, so the file is completed even when the display thread has
// stopped for good.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/capture/recording.h"
#include "host/display/frame.h"

namespace host {

class LiveRecording {
public:
    LiveRecording() = default;
    ~LiveRecording() { Stop(0); }
    LiveRecording(const LiveRecording&) = delete;
    LiveRecording& operator=(const LiveRecording&) = delete;

    // Starts a recording into path with `first` on show from now_us (the
    // caller's clock, in microseconds); false, with why the file cannot be
    // made in error, when it cannot.
    bool Start(const std::string& path, const Frame& first, uint64_t now_us, std::string& error);
    // The window shows `frame` from now_us on. Cheap, and never waits for
    // the encoder; nothing happens when no recording runs.
    void Show(const Frame& frame, uint64_t now_us);
    // Ends the recording at now_us (0: at the moment of the last frame
    // handed over) and completes the file; waits for the encoder. The path
    // of the file it completed, "" when none ran or writing it failed (said
    // on stderr as an output failure).
    std::string Stop(uint64_t now_us);
    bool Running();

private:
    struct Entry {
        std::unique_ptr<RecordPicture> picture;
        uint64_t at_us;
    };
    void Work();

    // Start and Stop come from either thread, one at a time.
    std::mutex control_;
    std::mutex mutex_;  // what follows, shared with the worker
    std::condition_variable wake_;
    std::deque<Entry> queue_;
    bool running_ = false;
    bool stopping_ = false;
    bool failed_ = false;
    uint64_t start_us_ = 0;
    uint64_t last_us_ = 0;
    uint64_t end_us_ = 0;
    std::string path_;
    std::unique_ptr<RecordingEncoder> encoder_;
    std::unique_ptr<RecordPicture> last_;  // the newest picture handed over
    std::thread worker_;
};

// The name of the next recording in folder: mk3-YYYYMMDD-HHMMSS.webm, with
// -2, -3 ... when that exists.
std::string NextRecordingPath(const std::string& folder, std::time_t when);

}  // namespace host

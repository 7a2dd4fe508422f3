// What a run leaves behind for whoever asked: the trace (one line per
// event, "MICROSECONDS EVENT ARGS"), PNG snapshots at every scene entry and
// at given times, at the end end.png and text.txt, and the recording of
// its pictures (host/capture/screen_recording.h). A file that cannot be written is
// reported (host/ending/output_failures.h) and the play goes on.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/capture/screen_recording.h"
#include "host/ending/output_file.h"
#include "platform/backend.h"
#include "platform/run_events.h"

namespace host {

struct CaptureSettings {
    std::string trace_path;            // "" for no trace
    std::string snap_dir;              // "" for no snapshots
    std::vector<uint64_t> snap_at_us;  // ascending
    // Told when an output file has been put in place (a browser syncs its
    // storage then).
    std::function<void(const std::string& path)> on_output_committed;
    RecordRequest record;  // its path "" for no recording
};

class RunCapture final : public platform::RunEvents {
public:
    explicit RunCapture(CaptureSettings settings) : settings_(std::move(settings)), recording_(settings_.record) {}
    ~RunCapture() override;

    // Creates the trace file and the recording; false, with the line that
    // says which cannot be written in error, when one cannot.
    bool Open(std::string& error);
    // inner, watched so that the recording's arrow goes where the
    // program's reads find the pointer (inner itself without a recording).
    std::unique_ptr<platform::Backend> WithPointerWatch(std::unique_ptr<platform::Backend> inner) {
        return recording_.WithPointerWatch(std::move(inner));
    }

    void Event(uint64_t at_us, const std::string& event) override;
    void SceneEntered(int count, const std::string& name, const platform::ScreenState& screen) override;
    void PollPassed(uint64_t now_us, const platform::ScreenState& screen) override;
    void OutputCommitted(const std::string& path) override;

    // The trace's last line, "exit STATUS", at end_us, and the pictures of
    // the end, of screen.
    void Finish(int status, uint64_t end_us, const platform::ScreenState& screen);
    // Ends the trace where it is, without an exit line, and puts it in
    // place: the trace of a part of a run (a test's). Finish does it too.
    void CloseTrace();

private:
    void Snap(const std::string& file_name, const platform::ScreenState& screen);
    void TraceFailed(int error);

    CaptureSettings settings_;
    OutputFile trace_file_;  // put in place whole at the end, or given up
    std::FILE* trace_ = nullptr;
    size_t next_snap_at_ = 0;
    ScreenRecording recording_;
};

}  // namespace host

// What a run leaves behind for whoever asked: the trace (one line per
// event, "MICROSECONDS EVENT ARGS"), PNG snapshots at every scene entry and
// at given times, and at the end end.png and text.txt. A file that cannot
// be written is reported (host/output_failures.h) and the play goes on.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/run_events.h"

namespace host {

struct RecorderSettings {
    std::string trace_path;            // "" for no trace
    std::string snap_dir;              // "" for no snapshots
    std::vector<uint64_t> snap_at_us;  // ascending
    // Told when an output file has been put in place (a browser syncs its
    // storage then).
    std::function<void(const std::string& path)> on_output_committed;
};

class RunRecorder final : public platform::RunEvents {
public:
    explicit RunRecorder(RecorderSettings settings) : settings_(std::move(settings)) {}
    ~RunRecorder() override;

    // Creates the trace file; false when it cannot be written.
    bool Open();

    void Event(const std::string& event) override;
    void SceneEntered(int count, const std::string& name) override;
    void PollPassed() override;
    void OutputCommitted(const std::string& path) override;

    // The trace's last line, "exit STATUS", and the pictures of the end.
    void Finish(int status);

private:
    void Snap(const std::string& file_name);
    void TraceFailed(int error);

    RecorderSettings settings_;
    std::FILE* trace_ = nullptr;
    size_t next_snap_at_ = 0;
};

}  // namespace host

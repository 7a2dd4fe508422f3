/*
 * Writes a run's trace and snapshots, and passes each poll on to the recording. Open comes first,
 * since trace_ is null until then and Event drops its lines while it is null. The first failed
 * write or CloseTrace makes it null again, so later events are ignored. Finish ends the recording,
 * then the trace, then takes the last snapshots.
 */
#include "host/capture/run_capture.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "host/capture/snapshot.h"
#include "host/ending/output_failures.h"
#include "host/locale/translate.h"

namespace host {

RunCapture::~RunCapture() = default;

bool RunCapture::Open(std::string& error) {
    std::string why;
    if (!settings_.trace_path.empty() &&
        (!trace_file_.Open(settings_.trace_path, why) || !(trace_ = trace_file_.Stream()))) {
        // An empty why here means the file opened but gave no stream, so errno has to supply the
        // reason.
        if (why.empty()) why = std::strerror(errno);
        error = Format(_("cannot write trace '%s': %s"), settings_.trace_path.c_str(), why.c_str());
        return false;
    }
    return recording_.Open(error);
}

void RunCapture::Event(uint64_t at_us, const std::string& event) {
    if (!trace_) return;
    if (std::fprintf(trace_, "%" PRIu64 " %s\n", at_us, event.c_str()) < 0) TraceFailed(errno);
}

void RunCapture::TraceFailed(int error) {
    // A trace with lines missing in the middle would mislead whoever reads
    // it: the first failure ends it, and the play goes on.
    ReportOutputFailure(OutputKind::kTrace, settings_.trace_path, std::strerror(error));
    trace_file_.Abandon();
    // With this null, CloseTrace returns early and cannot commit the file just abandoned.
    trace_ = nullptr;
}

void RunCapture::SceneEntered(int count, const std::string& name, const platform::ScreenState& screen) {
    char file_name[64];
    std::snprintf(file_name, sizeof file_name, "%02d-%s.png", count, name.c_str());
    Snap(file_name, screen);
}

void RunCapture::PollPassed(uint64_t now, const platform::ScreenState& screen) {
    recording_.PollPassed(now, screen);
    const std::vector<uint64_t>& at = settings_.snap_at_us;
    if (next_snap_at_ >= at.size()) return;
    // One poll may pass several requested times, and each is used up once. The name carries the
    // time of the poll, not the one asked for: a request for 1000000 met at 1016000 gives
    // t001016000.png, and two requests met by one poll share that file.
    while (next_snap_at_ < at.size() && now >= at[next_snap_at_]) {
        char name[32];
        std::snprintf(name, sizeof name, "t%09" PRIu64 ".png", now);
        Snap(name, screen);
        ++next_snap_at_;
    }
}

void RunCapture::OutputCommitted(const std::string& path) {
    // Calling an empty std::function would throw, and the callback is optional.
    if (settings_.on_output_committed) settings_.on_output_committed(path);
}

void RunCapture::Finish(int status, uint64_t end_us, const platform::ScreenState& screen) {
    recording_.Finish(end_us, screen);
    Event(end_us, "exit " + std::to_string(status));
    CloseTrace();
    // Snap checks the folder itself, but the text file below does not.
    if (settings_.snap_dir.empty()) return;
    Snap("end.png", screen);
    const std::string path = settings_.snap_dir + "/text.txt";
    std::string error;
    if (!WriteTextScreenFile(path, screen, error)) ReportOutputFailure(OutputKind::kSnapshot, path, error);
}

void RunCapture::CloseTrace() {
    if (!trace_) return;
    // The buffered end of the trace meets a full disk here.
    std::string error;
    if (!trace_file_.Commit(error)) ReportOutputFailure(OutputKind::kTrace, settings_.trace_path, error);
    trace_ = nullptr;
}

void RunCapture::Snap(const std::string& file_name, const platform::ScreenState& screen) {
    if (settings_.snap_dir.empty()) return;
    const std::string path = settings_.snap_dir + "/" + file_name;
    std::string error;
    if (!WriteScreenPng(path, screen, error)) ReportOutputFailure(OutputKind::kSnapshot, path, error);
}

}  // namespace host

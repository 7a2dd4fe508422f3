#include "host/capture/run_capture.h"

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "host/capture/snapshot.h"
#include "host/ending/output_failures.h"
#include "platform/backend.h"

namespace host {

RunCapture::~RunCapture() {
    if (trace_) std::fclose(trace_);
}

std::string RunCapture::Open() {
    if (!settings_.trace_path.empty() && !(trace_ = std::fopen(settings_.trace_path.c_str(), "w")))
        return "cannot write trace '" + settings_.trace_path + "': " + std::strerror(errno);
    return recording_.Open();
}

void RunCapture::Event(const std::string& event) {
    if (!trace_) return;
    if (std::fprintf(trace_, "%" PRIu64 " %s\n", platform::CurrentBackend().NowMicros(), event.c_str()) < 0)
        TraceFailed(errno);
}

void RunCapture::TraceFailed(int error) {
    // A trace with lines missing in the middle would mislead whoever reads
    // it: the first failure ends it, and the play goes on.
    ReportOutputFailure(OutputKind::kTrace, settings_.trace_path, std::strerror(error));
    std::fclose(trace_);
    trace_ = nullptr;
}

void RunCapture::SceneEntered(int count, const std::string& name) {
    char file_name[64];
    std::snprintf(file_name, sizeof file_name, "%02d-%s.png", count, name.c_str());
    Snap(file_name);
}

void RunCapture::PollPassed() {
    const uint64_t now = platform::CurrentBackend().NowMicros();
    recording_.PollPassed(now);
    const std::vector<uint64_t>& at = settings_.snap_at_us;
    if (next_snap_at_ >= at.size()) return;
    while (next_snap_at_ < at.size() && now >= at[next_snap_at_]) {
        char name[32];
        std::snprintf(name, sizeof name, "t%09" PRIu64 ".png", now);
        Snap(name);
        ++next_snap_at_;
    }
}

void RunCapture::OutputCommitted(const std::string& path) {
    if (settings_.on_output_committed) settings_.on_output_committed(path);
}

void RunCapture::Finish(int status) {
    recording_.Finish(platform::CurrentBackend().NowMicros());
    Event("exit " + std::to_string(status));
    if (trace_) {
        // The buffered end of the trace meets a full disk here.
        const bool written = std::fflush(trace_) == 0;
        const int error = errno;
        if (std::fclose(trace_) != 0 || !written)
            ReportOutputFailure(OutputKind::kTrace, settings_.trace_path, std::strerror(written ? errno : error));
        trace_ = nullptr;
    }
    if (settings_.snap_dir.empty()) return;
    Snap("end.png");
    const std::string path = settings_.snap_dir + "/text.txt";
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr) {
        ReportOutputFailure(OutputKind::kSnapshot, path, std::strerror(errno));
        return;
    }
    const std::string text = TextScreenAsText();
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0;
    const int error = errno;
    if (std::fclose(f) != 0 || !written) {
        ReportOutputFailure(OutputKind::kSnapshot, path, std::strerror(written ? errno : error));
        std::remove(path.c_str());
    }
}

void RunCapture::Snap(const std::string& file_name) {
    if (settings_.snap_dir.empty()) return;
    const std::string path = settings_.snap_dir + "/" + file_name;
    std::string error;
    if (!WriteScreenPng(path, error)) ReportOutputFailure(OutputKind::kSnapshot, path, error);
}

}  // namespace host

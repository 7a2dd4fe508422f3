#include "host/capture/live_recording.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "host/capture/snapshot.h"
#include "host/ending/output_failures.h"
#include "host/locale/translate.h"

namespace host {
namespace {

// Frames waiting for the encoder, at most; a fade changes every frame and
// the lossless encoder may take longer than a frame for one.
constexpr size_t kMaxWaiting = 4;
// The record key's recordings: exact, as the window showed them.
constexpr RecordFormat kFormat = RecordFormat::kWebm;

}  // namespace

bool LiveRecording::Start(const std::string& path, const Frame& first, uint64_t now_us, std::string& error) {
    std::lock_guard control(control_);
    if (worker_.joinable()) {
        error = _("a recording runs already");
        return false;
    }
    std::unique_ptr<RecordingEncoder> encoder = OpenRecording(path, kFormat, error);
    if (!encoder) return false;
    {
        std::lock_guard lock(mutex_);
        encoder_ = std::move(encoder);
        path_ = path;
        running_ = true;
        stopping_ = false;
        failed_ = false;
        start_us_ = now_us;
        last_us_ = now_us;
        queue_.clear();
        last_ = std::make_unique<RecordPicture>();
        PictureOf(first, *last_);
        queue_.push_back({std::make_unique<RecordPicture>(*last_), 0});
    }
    worker_ = std::thread([this] { Work(); });
    return true;
}

void LiveRecording::Show(const Frame& frame, uint64_t now_us) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || stopping_) return;
    }
    // Converted outside the lock: the worker may be taking a frame.
    auto picture = std::make_unique<RecordPicture>();
    PictureOf(frame, *picture);
    {
        std::lock_guard lock(mutex_);
        if (!running_ || stopping_ || *picture == *last_) return;
        const uint64_t at_us = std::max(now_us, last_us_) - start_us_;
        last_us_ = std::max(now_us, last_us_);
        *last_ = *picture;
        if (queue_.size() >= kMaxWaiting) {
            // Merged: the newest picture in place of the newest waiting.
            queue_.back() = {std::move(picture), at_us};
        } else {
            queue_.push_back({std::move(picture), at_us});
        }
    }
    wake_.notify_one();
}

bool LiveRecording::Running() {
    std::lock_guard lock(mutex_);
    return running_ && !stopping_;
}

std::string LiveRecording::Stop(uint64_t now_us) {
    std::lock_guard control(control_);
    if (!worker_.joinable()) return "";
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        end_us_ = std::max(now_us, last_us_) - start_us_;
    }
    wake_.notify_one();
    worker_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    encoder_.reset();
    return failed_ ? "" : path_;
}

void LiveRecording::Work() {
    // The program's exact pauses come first where processors are scarce.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) break;  // stopping, and all handed over is encoded
        Entry entry = std::move(queue_.front());
        queue_.pop_front();
        if (failed_) continue;
        lock.unlock();
        const bool ok = encoder_->Show(*entry.picture, entry.at_us);
        // Said at once: the user may go on recording into nothing otherwise.
        if (!ok) ReportOutputFailure(OutputKind::kRecording, path_, encoder_->Error());
        lock.lock();
        if (!ok) failed_ = true;
    }
    if (!failed_) {
        const RecordPicture last = *last_;
        const uint64_t end_us = end_us_;
        lock.unlock();
        const bool ok = encoder_->Finish(last, end_us);
        if (!ok) ReportOutputFailure(OutputKind::kRecording, path_, encoder_->Error());
        lock.lock();
        if (!ok) failed_ = true;
    }
}

std::string NextRecordingPath(const std::string& folder, std::time_t when) {
    return NextScreenshotPath(folder, when, RecordExtension(kFormat));
}

}  // namespace host

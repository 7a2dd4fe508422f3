/*
 * Keeps one flag for each kind of output behind a mutex, so that a kind's first failure is printed
 * and later ones are silent, and turns a normal end into kOutputFailed once a flag is set.
 */
#include "host/ending/output_failures.h"

#include <cstdio>
#include <mutex>

#include "host/ending/exit_status.h"
#include "host/locale/translate.h"

namespace host {

namespace {

std::mutex failures_mutex;
bool failed[static_cast<int>(OutputKind::kCount)] = {};

}  // namespace

void ReportOutputFailure(OutputKind kind, const std::string& path, const std::string& reason) {
    std::lock_guard lock(failures_mutex);
    bool& seen = failed[static_cast<int>(kind)];
    if (seen) return;
    seen = true;
    std::fprintf(stderr, _("mk3: cannot write %s: %s\n"), path.c_str(), reason.c_str());
    std::fflush(stderr);
}

bool AnyOutputFailed() {
    std::lock_guard lock(failures_mutex);
    for (bool f : failed)
        if (f) return true;
    return false;
}

void ResetOutputFailures() {
    std::lock_guard lock(failures_mutex);
    for (bool& f : failed) f = false;
}

// Only kNormalEnd gives way: after a lost trace 0 becomes 4, but 130 stays 130.
int StatusWithOutputs(int status) { return status == kNormalEnd && AnyOutputFailed() ? kOutputFailed : status; }

}  // namespace host

/*
 * Writes events to one file, stamped with the current backend's time; while no file is open, Trace
 * and CloseTrace do nothing.
 */
#include "platform/trace.h"

#include <cinttypes>
#include <cstdio>

#include "platform/backend.h"

namespace platform {

namespace {
std::FILE* trace_file = nullptr;
}

bool OpenTrace(const std::string& path) {
    trace_file = std::fopen(path.c_str(), "w");
    return trace_file != nullptr;
}

void Trace(const std::string& event) {
    if (!trace_file) return;
    std::fprintf(trace_file, "%" PRIu64 " %s\n", CurrentBackend().NowMicros(), event.c_str());
}

void CloseTrace() {
    if (!trace_file) return;
    std::fclose(trace_file);
    // Later events are then dropped, not written to a closed file.
    trace_file = nullptr;
}

}  // namespace platform

// The outputs a run writes besides FACE.DAT (the trace, the snapshots, the
// window's screenshots, the text screen on standard output, a recording)
// are not worth
// stopping the play for when they fail, but a run that lost one is not a
// success either: the first failure of each kind is said in one line on
// standard error, naming the file and the reason, and the run ends with
// kOutputFailed unless a signal or a fatal error gave it a status of its
// own. Either thread of the window may report one.
#pragma once
#include <string>

namespace host {

enum class OutputKind { kTrace, kSnapshot, kScreenshot, kTextScreen, kRecording, kSession, kCount };

// Notes that writing `path` failed for `reason` (strerror's words); says
// so on stderr the first time for its kind.
void ReportOutputFailure(OutputKind kind, const std::string& path, const std::string& reason);
// Whether any output failed since the last ResetOutputFailures.
bool AnyOutputFailed();
// Forgets the failures: each run starts with none.
void ResetOutputFailures();
// The status a run ends with: `status` as the run ended, kOutputFailed in
// place of a normal end when an output failed.
int StatusWithOutputs(int status);

}  // namespace host

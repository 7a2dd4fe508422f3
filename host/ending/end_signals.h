// The signals that ask the program to end: noted when they come, acted on
// at the program thread's next wait or poll.
#pragma once
#include <signal.h>

namespace host {

// While one lives, SIGINT, SIGTERM and SIGHUP only leave a note, and the
// backend ends the run at the program thread's next wait or poll
// (EndRunOnSignal), so that the closing steps (the trace's last line, the
// text screen) are taken as for any other end. A second signal while the
// first is still being acted on ends the process at once. The front end
// makes one for every run, whatever its backend, and main() one before it
// reads the options, so that a signal that comes while the run's files are
// checked still ends the run this way; the actions the signals had before
// come back when it goes.
class EndSignalHandling {
public:
    EndSignalHandling();
    ~EndSignalHandling();
    EndSignalHandling(const EndSignalHandling&) = delete;
    EndSignalHandling& operator=(const EndSignalHandling&) = delete;

private:
    struct sigaction before_[3];
};
// While one lives, an end signal ends the process at once, with the
// signal's status (SignalExitStatus) and no closing steps: for a wait that
// nothing else breaks off, once those steps have been taken (a message
// box shown at the very end). The actions before come back when it goes.
class EndSignalsExit {
public:
    EndSignalsExit();
    ~EndSignalsExit();
    EndSignalsExit(const EndSignalsExit&) = delete;
    EndSignalsExit& operator=(const EndSignalsExit&) = delete;

private:
    struct sigaction before_[3];
};
// Blocks the end signals in the calling thread (for a thread that must
// leave them to the program's thread); returns the mask before.
sigset_t BlockEndSignals();
void RestoreSignalMask(const sigset_t& mask);
// The signal noted and not yet taken, or 0.
int PendingEndSignal();
// Takes the noted signal: a second one from now on ends the process.
int TakeEndSignal();
// The exit status of a run ended by a signal: 128 + its number.
int SignalExitStatus(int signal);
// At a wait or a poll of the program's thread: when an end signal is
// noted, takes it and ends the run with its status (platform::EndRun); else
// returns.
void EndRunOnSignal();

}  // namespace host

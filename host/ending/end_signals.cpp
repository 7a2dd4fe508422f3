#include "host/ending/end_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "platform/program_end.h"

namespace host {

namespace {

volatile std::sig_atomic_t pending_signal = 0;
volatile std::sig_atomic_t signal_taken = 0;
// How many EndSignalHandling live: main()'s and the run's within it.
int handling_depth = 0;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void OnEndSignal(int sig) {
    if (pending_signal != 0 || signal_taken != 0) {
        // A second signal while the first is still being acted on: give up
        // on a clean end.
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    pending_signal = sig;
}

extern "C" void ExitOnEndSignal(int sig) { _exit(128 + sig); }

}  // namespace

EndSignalHandling::EndSignalHandling() {
    // Each run starts with no note: one ended by a signal leaves its own
    // behind in a process that runs again (the in-process tests). One made
    // within another (the run's, within main()'s) keeps what came meanwhile.
    if (handling_depth++ == 0) {
        pending_signal = 0;
        signal_taken = 0;
    }
    static_assert(std::size(kEndSignals) == sizeof before_ / sizeof before_[0]);
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &before_[i]);
}

EndSignalHandling::~EndSignalHandling() {
    --handling_depth;
    for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &before_[i], nullptr);
}

EndSignalsExit::EndSignalsExit() {
    static_assert(std::size(kEndSignals) == sizeof before_ / sizeof before_[0]);
    struct sigaction action {};
    action.sa_handler = ExitOnEndSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &action, &before_[i]);
}

EndSignalsExit::~EndSignalsExit() {
    for (size_t i = 0; i < std::size(kEndSignals); ++i) sigaction(kEndSignals[i], &before_[i], nullptr);
}

sigset_t BlockEndSignals() {
    sigset_t block;
    sigset_t old;
    sigemptyset(&block);
    for (int sig : kEndSignals) sigaddset(&block, sig);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    return old;
}

void RestoreSignalMask(const sigset_t& mask) { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }

int PendingEndSignal() { return pending_signal; }

int TakeEndSignal() {
    const int sig = pending_signal;
    signal_taken = 1;
    pending_signal = 0;
    return sig;
}

int SignalExitStatus(int signal) { return 128 + signal; }

void EndRunOnSignal() {
    if (pending_signal != 0) platform::EndRun(SignalExitStatus(TakeEndSignal()));
}

}  // namespace host

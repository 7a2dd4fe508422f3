// The backend a run goes through, built from its options: the headless
// backend or a display, the period pacing at the original speed (the
// window's default; headless runs are instant unless a benchmark asks),
// and the pointer replay over both when a script plays.
#pragma once
#include <functional>
#include <memory>
#include <optional>

#include "host/display_backend.h"
#include "host/options.h"
#include "host/period_pacing.h"
#include "platform/backend.h"

namespace host {

// A headless run still going this long after its script's last moment (or
// after its start, without a script) is stopped.
inline constexpr uint64_t kScriptOverrunUs = 120'000'000;

struct BackendStack {
    std::unique_ptr<platform::Backend> backend;  // the top of the stack
    PeriodPacing* pacing = nullptr;              // inside it, when the run is paced
    DisplayBackend* display = nullptr;           // inside it, when there is a display
    platform::PeriodCostSink* costs = nullptr;   // where the period costs go
};

// What a test or a benchmark changes in the stack the front end builds.
struct StackExtras {
    // Called with the built stack, to wrap it: a measuring decorator on
    // top, the period costs passed on through it.
    std::function<void(BackendStack& stack)> decorate;
    // The moment of the virtual clock a headless run is stopped at, in
    // place of kScriptOverrunUs after the script (a test that drives the
    // program's routines one by one has no script to outlive).
    std::optional<uint64_t> headless_deadline_us;
    // Given to the display (DisplaySettings::fullscreen_changed).
    std::function<void(bool fullscreen)> fullscreen_changed;
};

// make_display opens the display of a build; without one (nullptr) a run
// that asks for a display gets a backend without an adapter, which the
// start-up check refuses.
BackendStack BuildBackend(const RunOptions& options, DisplayFactory make_display, const StackExtras& extras = {});

// The stack's top becomes the platform's backend, its costs sink the
// platform's.
void InstallBackendStack(BackendStack stack);

}  // namespace host

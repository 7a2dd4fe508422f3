// The backend a run goes through, built from its options: the headless
// backend or a display, the period pacing at the original speed (the
// window's default; headless runs are unpaced unless a benchmark asks),
// fast-forward over a display, the pointer replay when a script plays, and
// over them the run's own decorators, in the order it lists them.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/backends/period_pacing.h"
#include "host/display/display_backend.h"
#include "host/front/options.h"
#include "platform/backend.h"

namespace host {

struct BackendStack {
    std::unique_ptr<platform::Backend> backend;  // the top of the stack
    PeriodPacing* pacing = nullptr;              // inside it, when the run is paced
    DisplayBackend* display = nullptr;           // inside it, when there is a display
    platform::PeriodCostSink* costs = nullptr;   // where the period costs go
    // What the user changes of the run from its display (or a test
    // does), read by the pacing and the fast-forward decorator.
    std::shared_ptr<RunControls> controls = std::make_shared<RunControls>();
};

// One layer a run adds on top of the stack: it wraps stack.backend, and may
// take the period costs through itself (stack.costs) or use the display
// inside (stack.display).
using Decorator = std::function<void(BackendStack& stack)>;

// What a run adds to the stack and changes in it: the front end's own
// layers (the session keeper, the face catcher, the recording's watch of
// the pointer) and a test's or a benchmark's.
struct StackExtras {
    // Put on in this order, each over the ones before.
    std::vector<Decorator> decorators;
    // The moment of the virtual clock a headless run is stopped at, in
    // place of kScriptOverrunUs (host/ending/exit_status.h) after the
    // script (a test that drives the program's routines one by one has no
    // script to outlive).
    std::optional<uint64_t> headless_deadline_us;
    // Given to the display (DisplaySettings::fullscreen_changed).
    std::function<void(bool fullscreen)> fullscreen_changed;
    // Given to the display (DisplaySettings::captions, captions_shown).
    std::shared_ptr<const CaptionBoard> captions;
    bool captions_shown = false;
};

// make_display opens the display of a build; without one (nullptr) a run
// that asks for a display gets a backend without an adapter, which the
// start-up check refuses.
BackendStack BuildBackend(const RunOptions& options, DisplayFactory make_display, const StackExtras& extras = {});

// The stack's top becomes the platform's backend, its costs sink the
// platform's.
void InstallBackendStack(BackendStack stack);

}  // namespace host

#include "host/front/backend_stack.h"

#include <cstdio>

#include "host/backends/fast_forward.h"
#include "host/backends/headless_backend.h"
#include "host/backends/pointer_replay.h"
#include "host/ending/exit_status.h"
#include "host/locale/translate.h"
#include "platform/period_costs.h"

namespace host {

namespace {

// A display for a build that has none.
class NoDisplay final : public DisplayBackend {
public:
    NoDisplay() : inner_(CreateHeadlessBackend(NoAdapter())) {}

    uint64_t NowMicros() override { return inner_->NowMicros(); }
    void Delay(uint32_t us) override { inner_->Delay(us); }
    platform::PointerState ReadPointer() override { return inner_->ReadPointer(); }
    int ReadClockSeconds() override { return inner_->ReadClockSeconds(); }
    void Poll() override {}
    void PointerVisible(bool) override {}
    std::string Adapter() override { return ""; }
    bool MouseInstalled() override { return inner_->MouseInstalled(); }
    int32_t FreeMemory() override { return inner_->FreeMemory(); }
    void Shutdown() override {}
    void ShowScriptedPointer(std::optional<platform::PointerState>) override {}

private:
    static HeadlessSettings NoAdapter() {
        HeadlessSettings settings;
        settings.adapter = "";
        return settings;
    }
    std::unique_ptr<platform::Backend> inner_;
};

}  // namespace

BackendStack BuildBackend(const RunOptions& options, DisplayFactory make_display, const StackExtras& extras) {
    BackendStack stack;
    if (options.headless) {
        HeadlessSettings settings = options.headless_settings;
        settings.deadline_after_script_us = kScriptOverrunUs;
        settings.deadline_us = (options.script.empty() ? 0 : options.script.back().at_us) + kScriptOverrunUs;
        if (extras.headless_deadline_us) settings.deadline_us = *extras.headless_deadline_us;
        stack.backend = CreateHeadlessBackend(settings);
    } else {
        std::unique_ptr<DisplayBackend> display;
        if (make_display) {
            display = make_display(DisplaySettings{options.scale, options.fullscreen.value_or(false),
                                                   extras.fullscreen_changed, stack.controls, extras.captions,
                                                   extras.captions_shown, options.script_text});
        } else {
            std::fprintf(stderr, "%s", _("mk3: this build has no window; use --headless\n"));
            display = std::make_unique<NoDisplay>();
        }
        stack.display = display.get();
        stack.backend = std::move(display);
    }
    if (options.speed == Speed::kOriginal) {
        auto pacing = std::make_unique<PeriodPacing>(std::move(stack.backend), stack.controls);
        stack.pacing = pacing.get();
        stack.costs = pacing.get();
        stack.backend = std::move(pacing);
    }
    // Above the pacing, so that what the pacing owes and rests stays in
    // real time; below the replay, whose clock it never moves.
    if (stack.display != nullptr) stack.backend = CreateFastForward(std::move(stack.backend), stack.controls);
    if (!options.script.empty()) {
        ReplaySettings replay;
        replay.script = options.script;
        // In a display the real mouse is the user's again once the session
        // is over; headless the pointer stays where the session left it.
        replay.after = options.headless ? AfterScript::kKeepLastState : AfterScript::kRealPointer;
        replay.display = stack.display;
        // In a display the replay keeps the headless clock for the program,
        // so that it plays the session exactly as headless, at the display's
        // pace; headless the clock is the backend's own.
        replay.own_clock = !options.headless;
        replay.clock_start_seconds = options.headless_settings.clock_start_seconds;
        if (PeriodPacing* pacing = stack.pacing; pacing != nullptr && options.headless)
            replay.script_clock = [pacing] { return pacing->ScriptClockMicros(); };
        stack.backend = CreatePointerReplay(std::move(stack.backend), std::move(replay));
    }
    for (const Decorator& decorate : extras.decorators) decorate(stack);
    return stack;
}

void InstallBackendStack(BackendStack stack) {
    platform::SetPeriodCostSink(stack.costs);
    platform::InstallBackend(std::move(stack.backend));
}

}  // namespace host

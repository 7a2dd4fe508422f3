// bench_pacing: the period pacing of the window, scene by scene. A benchmark,
// not a test: it prints figures and says which of its targets they meet.
//
//   bench_pacing [--data DIR] [--model] [--traces DIR]
//
// Plays the built-in demo session twice in the window, once at each speed
// (--speed instant, then --speed original), and prints for every scene its
// wall time beside its nominal time: the program's pauses, its clock waits
// and the time the scripted user keeps a board waiting, as measured in that
// run. Then the three drawing effects that pacing makes visible against
// their targets (within 25 %), the stretches of each scene that are paced
// by pauses against the sum of their pauses (within 3 %), and the rhythm of
// the indicator's ticks.
//
// The window runs need a display (run it under xvfb-run where there is
// none) and take about two and a half minutes. With --model both runs are
// headless instead, the original one paced on the virtual clock: the cost
// model's own figures, in a second. --traces keeps each run's event trace
// there (instant.txt, original.txt).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/startup_sequence.h"
#include "face/indicator.h"
#include "host/backends/demo_session.h"
#include "host/backends/mouse_script.h"
#include "host/front/front_end.h"
#include "host/window/window_backend.h"
#include "platform/backend.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/period_costs.h"
#include "platform/periodic_event.h"
#include "platform/poll_point.h"

#ifndef MK3_DATA_DIR
#define MK3_DATA_DIR "data"
#endif

namespace {

namespace fs = std::filesystem;
using platform::Backend;
using platform::PeriodOp;
using platform::PointerState;

uint64_t MonotonicMicros() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// A paced drawing effect: a run of at least this many pixel operations in a
// row (the face also reads a number per row).
constexpr int kEffectOps = 1000;
// Stretches paced by pauses are listed when they hold this many pauses.
constexpr int kListedPauses = 8;

struct SceneFigures {
    std::string name;
    uint64_t wall_us = 0;
    uint64_t pauses_us = 0;
    uint64_t clock_us = 0;
    uint64_t user_us = 0;
    uint64_t Nominal() const { return pauses_us + clock_us + user_us; }
};

struct Effect {
    std::string scene;
    uint64_t wall_us = 0;
    uint64_t ops = 0;
};

// Between two waits (for the pointer or the clock) or file operations: a
// stretch of drawing and pauses, or of colour table writes and pauses.
struct Stretch {
    std::string scene;
    int index = 0;      // among the listed stretches of its scene
    bool fade = false;  // the pauses are separated by colour table writes only
    int pauses = 0;
    uint64_t pauses_us = 0;
    uint64_t wall_us = 0;
};

// The outermost backend of a run: hands every call on and keeps the figures.
class Ledger final : public platform::ForwardingBackend, public platform::PeriodCostSink {
public:
    Ledger(std::unique_ptr<Backend> inner, bool virtual_clock, platform::PeriodCostSink* costs)
        : ForwardingBackend(std::move(inner)), virtual_clock_(virtual_clock), costs_(costs) {}

    std::vector<SceneFigures> scenes;
    std::vector<Effect> effects;
    std::vector<Stretch> stretches;
    // Each tick's time and scene: the indicator is switched off at a
    // board's closing and on again in the next board, which starts its
    // countdown afresh.
    std::vector<std::pair<uint64_t, std::string>> ticks;

    uint64_t Now() { return virtual_clock_ ? inner_->NowMicros() : MonotonicMicros(); }

    // Closes what is open at the end of the run.
    void Finish() {
        if (finished_) return;
        finished_ = true;
        const uint64_t now = Now();
        EndEffect(now);
        EndStretch();
        if (!scenes.empty()) scenes.back().wall_us = now - scene_start_us_;
    }

    void Delay(uint32_t us) override {
        Look();
        const uint64_t start = Now();
        EndEffect(start);
        Current().pauses_us += us;
        // A fade is a run of pauses with nothing but colour table writes
        // between them; the drawing before its first step is not part of it.
        // A pause right after a pause goes with the run it is in.
        const bool fade = segment_drew_ ? false : segment_wrote_colours_ ? true : stretch_.fade;
        if (stretch_.pauses > 0 && stretch_.fade != fade) EndStretch();
        stretch_.fade = fade;
        const bool first = stretch_.pauses == 0;
        ++stretch_.pauses;
        stretch_.pauses_us += us;
        segment_drew_ = segment_wrote_colours_ = false;
        last_wait_ = Wait::kNone;
        inner_->Delay(us);
        last_pause_end_us_ = Now();
        if (first) {
            first_pause_end_us_ = last_pause_end_us_;
            first_pause_us_ = us;
        }
    }

    PointerState ReadPointer() override {
        Look();
        const uint64_t start = Now();
        EndEffect(start);
        const PointerState state = inner_->ReadPointer();
        const uint64_t end = Now();
        // A read right after a read: a board waiting for its user. Such a
        // wait also ends a stretch.
        if (last_wait_ == Wait::kPointer) {
            Current().user_us += end - last_wait_end_us_;
            if (!in_user_wait_) EndStretch();
            in_user_wait_ = true;
            Restart();
        } else {
            in_user_wait_ = false;
        }
        last_wait_ = Wait::kPointer;
        last_wait_end_us_ = end;
        return state;
    }

    int ReadClockSeconds() override {
        Look();
        const uint64_t start = Now();
        EndEffect(start);
        EndStretch();
        const int seconds = inner_->ReadClockSeconds();
        const uint64_t end = Now();
        Current().clock_us += end - (last_wait_ == Wait::kClock ? last_wait_end_us_ : start);
        last_wait_ = Wait::kClock;
        last_wait_end_us_ = end;
        Restart();
        return seconds;
    }

    void Poll() override {
        Look();
        inner_->Poll();
    }

    void Charge(PeriodOp op, uint64_t period_ns) override {
        last_wait_ = Wait::kNone;
        const bool pixel = op == PeriodOp::kPixelSet || op == PeriodOp::kPixelRead || op == PeriodOp::kNumberItem;
        if (pixel) {
            if (effect_ops_ == 0) effect_start_us_ = Now();
            ++effect_ops_;
        } else if (effect_ops_ > 0) {
            EndEffect(Now());
        }
        if (op == PeriodOp::kFileOpen || op == PeriodOp::kFileLoad) {
            EndStretch();
            Restart();
        }
        if (op == PeriodOp::kDacPort) {
            segment_wrote_colours_ = true;
        } else {
            segment_drew_ = true;
        }
        if (costs_) costs_->Charge(op, period_ns);
    }

    // The program's end: what the window does to close is not the scene's.
    void Shutdown() override {
        Finish();
        inner_->Shutdown();
    }

private:
    enum class Wait { kNone, kPointer, kClock };

    SceneFigures& Current() {
        if (scenes.empty()) scenes.push_back(SceneFigures{platform::CurrentSceneName()});
        return scenes.back();
    }

    // A scene entry shows at the first call after it.
    void Look() {
        const std::string& name = platform::CurrentSceneName();
        if (!scenes.empty() && scenes.back().name == name) return;
        const uint64_t now = Now();
        EndEffect(now);
        EndStretch();
        if (!scenes.empty()) scenes.back().wall_us = now - scene_start_us_;
        scenes.push_back(SceneFigures{name});
        scene_start_us_ = now;
        Restart();
        listed_in_scene_ = 0;
    }

    void EndEffect(uint64_t now) {
        if (effect_ops_ == 0) return;
        if (effect_ops_ >= kEffectOps) effects.push_back(Effect{Current().name, now - effect_start_us_, effect_ops_});
        effect_ops_ = 0;
    }

    void EndStretch() {
        // Measured from the end of its first pause: what comes before that
        // (a load, the drawing that sets the stretch up) has no pause before
        // it to take it up, and shows in the scene's figures instead.
        if (stretch_.pauses > kListedPauses) {
            stretch_.scene = Current().name;
            stretch_.index = ++listed_in_scene_;
            stretch_.pauses -= 1;
            stretch_.pauses_us -= first_pause_us_;
            stretch_.wall_us = last_pause_end_us_ - first_pause_end_us_;
            stretches.push_back(stretch_);
        }
        stretch_ = Stretch{};
    }

    // A new stretch begins after a wait or at a file operation.
    void Restart() { segment_drew_ = segment_wrote_colours_ = false; }

    const bool virtual_clock_;
    uint64_t scene_start_us_ = 0;
    Wait last_wait_ = Wait::kNone;
    uint64_t last_wait_end_us_ = 0;
    bool in_user_wait_ = false;
    uint64_t effect_start_us_ = 0;
    uint64_t effect_ops_ = 0;
    Stretch stretch_;
    uint64_t last_pause_end_us_ = 0;
    uint64_t first_pause_end_us_ = 0;  // of the current stretch
    uint64_t first_pause_us_ = 0;
    bool segment_drew_ = false;
    bool segment_wrote_colours_ = false;
    int listed_in_scene_ = 0;
    bool finished_ = false;
    platform::PeriodCostSink* costs_;
};

Ledger* g_ledger = nullptr;

// The run's twin (host/front/session_keeper.h), forked before the ledger is
// made, ticks without one.
void CountedTick() {
    if (g_ledger != nullptr) g_ledger->ticks.emplace_back(g_ledger->Now(), platform::CurrentSceneName());
    IndicatorTick();
}

struct Run {
    std::vector<SceneFigures> scenes;
    std::vector<Effect> effects;
    std::vector<Stretch> stretches;
    std::vector<uint64_t> ticks;
};

// One run of the demo session, with the ledger on top of the backend the
// front end builds; false when it could not run to its normal end.
bool RunOnce(const std::string& data_dir, bool original, bool model, const std::string& trace_path, Run& run) {
    const fs::path run_dir = fs::temp_directory_path() / ("bench_pacing_" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(run_dir, ec);
    fs::copy(data_dir, run_dir, fs::copy_options::recursive, ec);
    if (ec) {
        std::fprintf(stderr, "bench_pacing: cannot copy %s: %s\n", data_dir.c_str(), ec.message().c_str());
        return false;
    }
    fs::remove(run_dir / "FACE.DAT", ec);

    host::RunOptions options;
    options.data_dir = run_dir.string();
    options.trace_path = trace_path;
    options.demo = true;
    // The model paces the headless run on its virtual clock.
    options.headless = model;
    options.speed = original ? host::Speed::kOriginal : host::Speed::kUnpaced;
    std::string error;
    host::ParseMouseScript(host::DemoSessionScript(), options.script, error);

    host::RunHooks hooks;
    hooks.print_text_screen = false;
    hooks.decorators.push_back([model](host::BackendStack& stack) {
        auto ledger = std::make_unique<Ledger>(std::move(stack.backend), model, stack.costs);
        g_ledger = ledger.get();
        stack.costs = ledger.get();
        stack.backend = std::move(ledger);
    });
    // The program's own tables as a fresh process has them: the second run
    // would otherwise read on where the first left the built-in data.
    RewindBuiltinData();
    ResetPeriodicEvent();
    SetTickHandlerForTest(CountedTick);
    g_ledger = nullptr;
    const int status = host::RunProgram(options, StartupSequence, model ? nullptr : host::CreateWindowBackend, hooks);
    fs::remove_all(run_dir, ec);
    if (status != 0) return false;

    g_ledger->Finish();
    run.scenes = g_ledger->scenes;
    run.effects = g_ledger->effects;
    run.stretches = g_ledger->stretches;
    // The rhythm within a scene: the indicator starts its countdown afresh
    // in each board.
    const auto& ticks = g_ledger->ticks;
    for (size_t i = 1; i < ticks.size(); ++i)
        if (ticks[i].second == ticks[i - 1].second) run.ticks.push_back(ticks[i].first - ticks[i - 1].first);
    g_ledger = nullptr;  // gone with the run's backend
    return true;
}

double Percent(uint64_t value, uint64_t reference) {
    return reference == 0 ? 0.0 : 100.0 * (static_cast<double>(value) - reference) / reference;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

// What the three effects should take at the original speed.
struct Target {
    const char* scene;
    const char* what;
    double seconds;
};
const Target kTargets[] = {
    {"Board1Scene", "dissolve of the 200 x 168 closing picture", 0.6},
    {"RevealScene", "the reveal's shaded face", 0.4},
    {"FinaleScene", "the finale's smoothing", 1.2},
};

// Scenes that run by their pauses and clock waits alone.
bool PacedByPauses(const std::string& scene) {
    return scene == "LogoScene" || scene == "TitleScene" || scene == "EndingScene" || scene == "BlackoutDac";
}

const Effect* FindEffect(const Run& run, const std::string& scene) {
    for (const Effect& e : run.effects)
        if (e.scene == scene) return &e;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data_dir = MK3_DATA_DIR;
    bool model = false;
    std::string trace_dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--model") == 0) {
            model = true;
        } else if (std::strcmp(argv[i], "--traces") == 0 && i + 1 < argc) {
            trace_dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: bench_pacing [--data DIR] [--model] [--traces DIR]\n");
            return 2;
        }
    }
    if (!model && std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_pacing: needs a display (try xvfb-run), or --model\n");
        return 1;
    }
    std::printf("bench_pacing: the demo session %s at each speed%s\n", model ? "headless" : "in the window",
                model ? " (original paced on the virtual clock)\n" : "; about two and a half minutes\n");
    std::fflush(stdout);
    Run runs[2];
    const char* names[2] = {"instant", "original"};
    for (int k = 0; k < 2; ++k) {
        const std::string trace = trace_dir.empty() ? "" : trace_dir + "/" + names[k] + ".txt";
        if (!RunOnce(data_dir, k == 1, model, trace, runs[k])) {
            std::fprintf(stderr, "bench_pacing: the %s run failed\n", names[k]);
            return 1;
        }
    }
    const Run& instant = runs[0];
    const Run& original = runs[1];

    std::printf(
        "\nScenes: wall time beside the nominal time (pauses + clock waits + the scripted user's waits, "
        "as they came in that run), seconds\n");
    std::printf("  %-20s %8s %8s %7s   %8s %8s %7s\n", "scene", "nominal", "instant", "off", "nominal", "original",
                "off");
    bool scenes_met = true;
    for (size_t i = 0; i < instant.scenes.size() && i < original.scenes.size(); ++i) {
        const SceneFigures& a = instant.scenes[i];
        const SceneFigures& b = original.scenes[i];
        const bool paced = PacedByPauses(b.name);
        const double off = Percent(b.wall_us, b.Nominal());
        if (paced && std::fabs(off) > 3) scenes_met = false;
        std::printf("  %-20s %8.3f %8.3f %+6.1f%%   %8.3f %8.3f %+6.1f%%%s\n", a.name.c_str(), a.Nominal() / 1e6,
                    a.wall_us / 1e6, Percent(a.wall_us, a.Nominal()), b.Nominal() / 1e6, b.wall_us / 1e6, off,
                    paced ? "  (paced by its pauses)" : "");
    }
    std::printf("  scenes paced by their pauses within 3 %% of nominal at the original speed: %s\n",
                Verdict(scenes_met));

    std::printf("\nDrawing effects (a run of %d or more pixel operations), seconds\n", kEffectOps);
    std::printf("  %-44s %7s %9s %9s %8s\n", "effect", "target", "instant", "original", "off");
    bool effects_met = true;
    std::map<std::string, int> seen;
    for (const Target& t : kTargets) {
        if (FindEffect(original, t.scene) == nullptr) effects_met = false;
    }
    for (const Effect& b : original.effects) {
        const int nth = seen[b.scene]++;
        const Effect* a = nullptr;
        int k = 0;
        for (const Effect& e : instant.effects)
            if (e.scene == b.scene && k++ == nth) a = &e;
        const Target* target = nullptr;
        for (const Target& t : kTargets)
            if (t.scene == b.scene && nth == 0) target = &t;
        const double b_s = b.wall_us / 1e6;
        if (target) {
            const double off = 100 * (b_s - target->seconds) / target->seconds;
            if (std::fabs(off) > 25) effects_met = false;
            std::printf("  %-44s %7.3f %9.3f %9.3f %+7.1f%%\n", target->what, target->seconds,
                        a ? a->wall_us / 1e6 : 0.0, b_s, off);
        } else {
            const std::string what = "(" + std::to_string(b.ops) + " pixel operations in " + b.scene + ")";
            std::printf("  %-44s %7s %9.3f %9.3f\n", what.c_str(), "", a ? a->wall_us / 1e6 : 0.0, b_s);
        }
    }
    std::printf("  effects within 25 %% of their targets at the original speed: %s\n", Verdict(effects_met));

    std::printf("\nStretches paced by pauses (between waits and file loads; %d pauses or more), seconds\n",
                kListedPauses);
    std::printf("  %-22s %-7s %6s %8s %8s %7s %8s %7s\n", "scene", "kind", "pauses", "nominal", "instant", "off",
                "original", "off");
    bool stretches_met = true;
    for (const Stretch& b : original.stretches) {
        const Stretch* a = nullptr;
        for (const Stretch& s : instant.stretches)
            if (s.scene == b.scene && s.index == b.index && s.pauses == b.pauses) a = &s;
        const std::string name = b.scene + " #" + std::to_string(b.index);
        const double off = Percent(b.wall_us, b.pauses_us);
        // Held to 3 %: the fades, and the drawing whose pauses are long
        // enough to take it up (the title's comet, the reveal's animation,
        // the finale's prompt and its typing). Not held: the rings of the
        // finale, whose pauses of 0.1 to 6.3 ms are shorter than a ring
        // takes to draw, and the boards' stretches, their indicator
        // animations (see the ticks below).
        const bool short_pauses = b.pauses_us < 5000u * b.pauses;
        const bool held = b.scene.rfind("Board", 0) != 0 && !short_pauses;
        const char* kind = b.fade ? "fade" : short_pauses ? "short" : "drawing";
        if (held && std::fabs(off) > 3) stretches_met = false;
        if (a) {
            std::printf("  %-22s %-7s %6d %8.3f %8.3f %+6.1f%% %8.3f %+6.1f%%\n", name.c_str(), kind, b.pauses,
                        b.pauses_us / 1e6, a->wall_us / 1e6, Percent(a->wall_us, a->pauses_us), b.wall_us / 1e6, off);
        } else {
            std::printf("  %-22s %-7s %6d %8.3f %8s %7s %8.3f %+6.1f%%\n", name.c_str(), kind, b.pauses,
                        b.pauses_us / 1e6, "-", "", b.wall_us / 1e6, off);
        }
    }
    std::printf("  fades and drawing between long pauses within 3 %% of nominal at the original speed: %s\n",
                Verdict(stretches_met));

    for (int k = 0; k < 2; ++k) {
        uint64_t low = UINT64_MAX, high = 0;
        int n = 0;
        for (uint64_t t : runs[k].ticks) {
            low = std::min(low, t);
            high = std::max(high, t);
            ++n;
        }
        if (n > 0)
            std::printf("\nIndicator ticks (%s): %d intervals within a scene, from %.3f s to %.3f s", names[k], n,
                        low / 1e6, high / 1e6);
    }
    std::printf("\n");
    return scenes_met && effects_met && stretches_met ? 0 : 1;
}

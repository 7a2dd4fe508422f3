// bench_window: how much the window backend costs the program, side by side
// with the headless backend in one run. A benchmark, not a test: it prints
// figures and says which of its targets they meet.
//
//   bench_window [--data DIR] [--no-run]
//
// Needs a display (run it under xvfb-run where there is none). It measures:
//   - a 64-step fade of the 16 colour-table entries with DelayMicro(30000)
//     after each step: 1.92 s, within 1 %;
//   - 300 000 SetPixel calls in a row, with and without a poll hook that
//     reads the clock as the periodic event does: under 5 % more than
//     headless;
//   - how exact the pauses the program uses are;
//   - the processor time taken while a board polls the mouse: at most 2 %
//     of one core;
//   - a whole run of the program with scripted clicks: no more than 1 %
//     longer than the sum of its pauses, its clock waits and the time the
//     scripted user takes.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/startup_sequence.h"
#include "host/front/backend_stack.h"
#include "host/window/window_backend.h"
#include "platform/backend.h"
#include "platform/dac_ports.h"
#include "platform/file_names.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"
#include "platform/system.h"

#ifndef MK3_DATA_DIR
#define MK3_DATA_DIR "data"
#endif

namespace {

using platform::Backend;
using platform::PointerState;

double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);  // every thread of the process
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const char* Verdict(bool met) { return met ? "met" : "NOT MET"; }

// Hands every call to one of two backends, chosen by `target`, and keeps
// the figures the whole-run measurement needs.
class SwitchBackend final : public Backend {
public:
    Backend* target = nullptr;

    // The whole run's bookkeeping.
    bool scripted = false;
    double delay_requested_s = 0;
    double clock_wait_s = 0;
    double user_s = 0;

    uint64_t NowMicros() override { return target->NowMicros(); }
    void Delay(uint32_t us) override {
        delay_requested_s += us / 1e6;
        idle_since_ = -1;
        target->Delay(us);
    }
    PointerState ReadPointer() override {
        const double start = WallSeconds();
        PointerState state = target->ReadPointer();
        if (!scripted) return state;
        const double end = WallSeconds();
        // A read that follows a read (no pause between) is a board waiting
        // for its user: that time is the user's.
        if (idle_since_ >= 0) {
            user_s += end - start;
        } else {
            idle_since_ = start;
        }
        return Scripted(end);
    }
    int ReadClockSeconds() override {
        const double start = WallSeconds();
        const int seconds = target->ReadClockSeconds();
        clock_wait_s += WallSeconds() - start;
        idle_since_ = -1;
        return seconds;
    }
    void Poll() override { target->Poll(); }
    void PointerVisible(bool visible) override { target->PointerVisible(visible); }
    std::string Adapter() override { return target->Adapter(); }
    bool MouseInstalled() override { return target->MouseInstalled(); }
    int32_t FreeMemory() override { return target->FreeMemory(); }
    void Shutdown() override { target->Shutdown(); }

private:
    // The scripted user: on a board, once the program has been polling for
    // a while, clicks the second option (boards 2 to 5) and then DONE; on
    // the click prompts of the reveal and the finale, clicks after a few
    // seconds. A click is down for one read.
    PointerState Scripted(double now) {
        const std::string& scene = platform::CurrentSceneName();
        if (scene != scene_) {
            scene_ = scene;
            scene_start_ = now;
            step_ = 0;
        }
        if (pressed_) {
            pressed_ = false;
            pointer_.buttons = 0;
            return pointer_;
        }
        const bool board = scene.rfind("Board", 0) == 0 && scene != "Board0Scene";
        const bool prompt = scene == "RevealScene" || scene == "FinaleScene";
        const bool waiting = idle_since_ >= 0 && now - idle_since_ >= 0.4;
        if (board && waiting) {
            if (scene == "Board1Scene") {
                Click(352 + 30, 309 + 6);  // DONE
            } else if (step_ % 2 == 0) {
                Click(250 + 35, 205 + 44);  // the second option
            } else {
                Click(404 + 30, 281 + 6);  // DONE
            }
            ++step_;
        } else if (prompt && now - scene_start_ >= 4.0 + 4.0 * step_) {
            Click(320, 240);
            ++step_;
        }
        return pointer_;
    }
    void Click(int16_t x, int16_t y) {
        pointer_ = PointerState{x, y, LeftButton};
        pressed_ = true;
        idle_since_ = -1;
    }

    double idle_since_ = -1;
    std::string scene_;
    double scene_start_ = 0;
    int step_ = 0;
    bool pressed_ = false;
    PointerState pointer_;
};

SwitchBackend* g_switch = nullptr;

// A poll hook that looks at the clock on every poll point, as the periodic
// event does while the indicator runs.
uint64_t g_hook_sink = 0;
void ClockReadingHook() { g_hook_sink += ClockMicros(); }

void WriteDacStep(int step) {
    for (int16_t i = 0; i < 16; ++i) {
        PortOut(DacWriteIndexPort, i);
        for (int c = 0; c < 3; ++c) PortOut(DacDataPort, static_cast<int16_t>((step + i + c) & 63));
    }
}

// Wall seconds of a 64-step fade with 30 000 us after each step.
double TimeFade() {
    const double start = WallSeconds();
    for (int step = 0; step < 64; ++step) {
        WriteDacStep(step);
        DelayMicro(30000);
    }
    return WallSeconds() - start;
}

// Wall seconds of one round of 300 000 SetPixel calls.
double TimeSetPixels(int round) {
    const double start = WallSeconds();
    for (int i = 0; i < 300000; ++i) {
        SetPixel(static_cast<int16_t>(i % 640), static_cast<int16_t>((i / 640) % 480),
                 static_cast<int16_t>((i + round) & 15));
    }
    const double seconds = WallSeconds() - start;
    // A pause after each round, as the program makes them, so the window
    // shows each round; then time for the display thread to finish that
    // frame, so that what is measured is the program thread's own cost.
    DelayMicro(20000);
    usleep(30000);
    return seconds;
}

void MeasurePauses() {
    std::printf("\nPauses (window): how late DelayMicro returns\n");
    std::printf("  %8s %8s %10s %10s %10s\n", "us", "count", "mean late", "p99 late", "max late");
    const uint32_t values[] = {0, 100, 700, 3000, 4000, 6300, 12000, 20000, 30000, 65535};
    for (uint32_t us : values) {
        const int count = us >= 30000 ? 30 : 100;
        std::vector<double> late;
        for (int i = 0; i < count; ++i) {
            WriteDacStep(i);  // something to show, as in a fade
            const double start = WallSeconds();
            DelayMicro(static_cast<int16_t>(static_cast<uint16_t>(us)));
            late.push_back((WallSeconds() - start) * 1e6 - us);
        }
        std::sort(late.begin(), late.end());
        double sum = 0;
        for (double l : late) sum += l;
        std::printf("  %8u %8d %10.1f %10.1f %10.1f\n", us, count, sum / count, late[static_cast<size_t>(count * 0.99)],
                    late.back());
    }
}

void MeasureIdleCpu() {
    // A board waiting for a click: MouseStatus and MouseInRect in a loop,
    // with the clock-reading poll hook.
    const double cpu_start = CpuSeconds();
    const double wall_start = WallSeconds();
    long reads = 0;
    while (WallSeconds() - wall_start < 5.0) {
        int16_t buttons = 0, x = 0, y = 0;
        MouseStatus(buttons, x, y);
        MouseInRect(100, 100, 50, 20);
        reads += 2;
    }
    const double cpu = CpuSeconds() - cpu_start;
    const double wall = WallSeconds() - wall_start;
    std::printf(
        "\nA board waiting for a click, %.1f s: %ld mouse reads, processor %.1f %% of one core "
        "(target at most 2 %%: %s)\n",
        wall, reads, 100 * cpu / wall, Verdict(cpu / wall <= 0.02));
}

std::filesystem::path g_run_dir;
double g_run_start = 0;

void ReportWholeRun() {
    const double wall = WallSeconds() - g_run_start;
    std::error_code ec;
    std::filesystem::remove_all(g_run_dir, ec);
    const double waits = g_switch->delay_requested_s + g_switch->clock_wait_s + g_switch->user_s;
    const double extra = wall - waits;
    std::printf("\nWhole run (window, scripted clicks):\n");
    std::printf("  pauses %.3f s + clock waits %.3f s + user %.3f s = %.3f s; the run took %.3f s\n",
                g_switch->delay_requested_s, g_switch->clock_wait_s, g_switch->user_s, waits, wall);
    std::printf("  longer by %.3f s = %.2f %% (target at most 1 %%: %s)\n", extra, 100 * extra / waits,
                Verdict(extra <= 0.01 * waits));
    std::fflush(stdout);
}

int WholeRun(const std::string& data_dir) {
    namespace fs = std::filesystem;
    g_run_dir = fs::temp_directory_path() / ("bench_window_" + std::to_string(getpid()));
    std::error_code ec;
    fs::remove_all(g_run_dir, ec);
    fs::copy(data_dir, g_run_dir, fs::copy_options::recursive, ec);
    if (ec) {
        std::printf("\nWhole run: cannot copy %s: %s\n", data_dir.c_str(), ec.message().c_str());
        return 1;
    }
    fs::remove(g_run_dir / "FACE.DAT", ec);
    platform::SetDataFolders(g_run_dir.string(), g_run_dir.string());

    std::printf("\nWhole run (window, scripted clicks): about two minutes.\n");
    std::fflush(stdout);
    g_switch->scripted = true;
    g_switch->delay_requested_s = g_switch->clock_wait_s = g_switch->user_s = 0;
    SetPollHook(nullptr);
    // The program starts in text mode, as at a fresh start.
    SetScreenMode(TextMode);
    g_run_start = WallSeconds();
    int status = 0;
    try {
        StartupSequence();
    } catch (const platform::RunEnd& end) {
        status = end.status;
    }
    ReportWholeRun();
    if (status != 0) std::printf("  the run ended with status %d\n", status);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string data_dir = MK3_DATA_DIR;
    bool run = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data") == 0 && i + 1 < argc) {
            data_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--no-run") == 0) {
            run = false;
        } else {
            std::fprintf(stderr, "usage: bench_window [--data DIR] [--no-run]\n");
            return 2;
        }
    }

    auto owner = std::make_unique<SwitchBackend>();
    SwitchBackend* sw = owner.get();
    g_switch = sw;
    // Both as the front end builds them: headless, and the window at the
    // program's own pace.
    host::RunOptions headless_options;
    headless_options.headless = true;
    host::RunOptions window_options;
    window_options.speed = host::Speed::kUnpaced;
    std::unique_ptr<Backend> headless = host::BuildBackend(headless_options, nullptr).backend;
    std::unique_ptr<Backend> window = host::BuildBackend(window_options, host::CreateWindowBackend).backend;
    if (window->Adapter().empty()) {
        std::fprintf(stderr, "bench_window: needs a display (try xvfb-run)\n");
        return 1;
    }
    sw->target = headless.get();
    platform::InstallBackend(std::move(owner));
    SetScreenMode(GraphicsMode);

    std::printf("bench_window: the window backend beside the headless one\n\n");

    // The fade.
    sw->target = headless.get();
    const uint64_t virtual_start = ClockMicros();
    const double fade_headless_wall = TimeFade();
    const double fade_headless_virtual = (ClockMicros() - virtual_start) / 1e6;
    sw->target = window.get();
    const double fade_window = TimeFade();
    const double fade_error = (fade_window - 1.92) / 1.92;
    std::printf("64-step fade, DelayMicro(30000) per step:\n");
    std::printf(
        "  headless %.3f s virtual (%.4f s wall); window %.4f s wall, %+.3f %% from 1.92 s "
        "(target within 1 %%: %s)\n",
        fade_headless_virtual, fade_headless_wall, fade_window, 100 * fade_error,
        Verdict(fade_error > -0.01 && fade_error < 0.01));

    // The pixels: rounds alternate between the backends, so that a busy
    // machine slows both alike; the best round of each counts.
    constexpr int kRounds = 25;
    std::printf("\n300 000 SetPixel calls in a row (best of %d rounds):\n", kRounds);
    for (int with_hook = 0; with_hook < 2; ++with_hook) {
        SetPollHook(with_hook ? ClockReadingHook : nullptr);
        double headless_s = 1e9;
        double window_s = 1e9;
        for (int r = 0; r < kRounds; ++r) {
            sw->target = headless.get();
            headless_s = std::min(headless_s, TimeSetPixels(r));
            sw->target = window.get();
            window_s = std::min(window_s, TimeSetPixels(r));
        }
        const double more = (window_s - headless_s) / headless_s;
        std::printf("  %-28s headless %.3f ms, window %.3f ms: %+.1f %% (target under 5 %%: %s)\n",
                    with_hook ? "poll hook reading the clock:" : "no poll hook:", headless_s * 1e3, window_s * 1e3,
                    100 * more, Verdict(more < 0.05));
    }
    SetPollHook(nullptr);

    sw->target = window.get();
    MeasurePauses();
    SetPollHook(ClockReadingHook);
    MeasureIdleCpu();
    SetPollHook(nullptr);

    const int status = run ? WholeRun(data_dir) : 0;
    window->Shutdown();
    return status;
}

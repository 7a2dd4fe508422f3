// Period pacing, run on the headless backend's virtual clock: the pacing
// decorator asks the backend it wraps for its rests as pauses, so what the
// window would spend in real time shows here as virtual time, exactly.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "face/boards.h"
#include "face/face_state.h"
#include "face/finale.h"
#include "host/backends/headless_backend.h"
#include "host/backends/period_pacing.h"
#include "host/backends/pointer_replay.h"
#include "palette/fades.h"
#include "picture/picture_file.h"
#include "platform/backend.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/period_costs.h"
#include "platform/periodic_event.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"
#include "platform/system.h"
#include "scenes/scenes.h"
#include "scenes/startup_check.h"
#include "support/test_support.h"
#include "text/fonts.h"
#include "text/johab.h"

namespace fs = std::filesystem;
using platform::Backend;
using platform::PointerState;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using PeriodPacing = testing_support::InProcessRun;
using FrontEnd = testing_support::InProcessRun;

// The program's own pauses as they were asked for and when they ended,
// seen from outside the pacing; the period costs pass through it on their
// way to the pacing.
class PauseLog final : public platform::ForwardingBackend, public platform::PeriodCostSink {
public:
    PauseLog(std::unique_ptr<Backend> inner, platform::PeriodCostSink* costs)
        : ForwardingBackend(std::move(inner)), costs_(costs) {}

    struct Pause {
        uint32_t us;
        uint64_t end_us;
        // The program waited for the pointer or the clock, or loaded a
        // file, since the pause before.
        bool after_break;
    };
    std::vector<Pause> pauses;

    void Delay(uint32_t us) override {
        inner_->Delay(us);
        pauses.push_back(Pause{us, inner_->NowMicros(), break_});
        break_ = false;
    }
    PointerState ReadPointer() override {
        break_ = true;
        return inner_->ReadPointer();
    }
    int ReadClockSeconds() override {
        break_ = true;
        return inner_->ReadClockSeconds();
    }
    void Charge(platform::PeriodOp op, uint64_t ns) override {
        if (op == platform::PeriodOp::kFileOpen || op == platform::PeriodOp::kFileLoad) break_ = true;
        if (costs_) costs_->Charge(op, ns);
    }

private:
    platform::PeriodCostSink* costs_;
    bool break_ = false;
};

// The controls of the run StartPaced started.
std::shared_ptr<host::RunControls> g_controls;

// A fresh headless run, paced by the period costs when `paced`, with the
// pause log on top; returns the pause log.
PauseLog* StartPaced(bool paced = true) {
    host::RunOptions options;
    options.speed = paced ? host::Speed::kOriginal : host::Speed::kUnpaced;
    PauseLog* log = nullptr;
    host::StackExtras extras;
    extras.decorators.push_back([&log](host::BackendStack& stack) {
        g_controls = stack.controls;
        auto made = std::make_unique<PauseLog>(std::move(stack.backend), stack.costs);
        log = made.get();
        stack.costs = made.get();
        stack.backend = std::move(made);
    });
    testing_support::StartRun(options, extras);
    return log;
}

void CopyRealData() {
    for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR))
        if (entry.path().filename() != "FACE.DAT")
            fs::copy_file(entry.path(), fs::path(testing_support::DataDir()) / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

// A pause of nothing pays off what is still owed, so that a measurement
// starts and ends with nothing carried over.
double PaidSeconds() {
    DelayMicro(0);
    return ClockMicros() / 1e6;
}

// A closing picture of w x h with the colour of each pixel from f.
std::string PictureFile(int w, int h, int (*f)(int x, int y)) {
    std::string text = std::string("Picture for VUMEX+.") + char(27) + "\r\n" + std::to_string(w) + "\r\n" +
                       std::to_string(h) + "\r\n";
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) text += static_cast<char>(100 + f(x, y));
        text += "\r\n";
    }
    return text;
}

int DissolvedPixels(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += platform::PixelAt(x, y) == 9;
    return n;
}

struct Sample {
    uint64_t us;
    int done;
};
std::vector<Sample> g_samples;
void SampleDissolve() {
    if (g_samples.empty() || g_samples.back().us != ClockMicros())
        g_samples.push_back(Sample{ClockMicros(), DissolvedPixels(220, 160, 200, 168)});
}

TEST_F(PeriodPacing, TheClosingPictureCondensesOverSixTenthsOfASecond) {
    StartPaced();
    testing_support::WriteDataFile("PIC.SPR", PictureFile(200, 168, [](int, int) { return 9; }));
    PictureLines picture = CreatePicture(170);
    LoadPicture("PIC.SPR", picture);
    const double start = PaidSeconds();
    g_samples.clear();
    SetPollHook(SampleDissolve);
    DrawPictureDissolve(220, 160, picture);
    SetPollHook(nullptr);
    const double seconds = PaidSeconds() - start;
    EXPECT_NEAR(seconds, 0.6, 0.03);
    EXPECT_EQ(DissolvedPixels(220, 160, 200, 168), 200 * 168);

    // Frame by frame: the clock moves on in rests of a frame or two while
    // the passes go on, and the picture is as far along as the time is.
    const uint64_t begin = static_cast<uint64_t>(start * 1e6);
    int rests = 0;
    for (size_t i = 1; i < g_samples.size(); ++i) {
        const uint64_t step = g_samples[i].us - g_samples[i - 1].us;
        if (step == 0) continue;
        ++rests;
        EXPECT_LE(step, 9000u);
        const double elapsed = (g_samples[i].us - begin) / 1e6;
        EXPECT_NEAR(g_samples[i].done / 33600.0, elapsed / 0.6, 0.05) << "at " << elapsed << " s";
    }
    EXPECT_GE(rests, 30);
}

TEST_F(PeriodPacing, TheRevealGrowsItsFaceOverFourTenthsOfASecond) {
    PauseLog* log = StartPaced();
    CopyRealData();
    std::string face;
    for (int r = 1; r <= 61; ++r) face += " " + std::to_string(20 + r % 30) + " \r\n";
    testing_support::WriteDataFile("FACE.DAT", face);
    LoadFonts("HAN1.FNT", "ENG1.FNT");
    Choice5 = 1;
    RevealScene();
    // The face comes after the animation's last pause.
    const double seconds = PaidSeconds() - log->pauses.at(log->pauses.size() - 2).end_us / 1e6;
    EXPECT_NEAR(seconds, 0.4, 0.02);
}

TEST_F(PeriodPacing, TheFinalesSmoothingSweepsDownTheFaceInASecondAndAFifth) {
    StartPaced();
    const double start = PaidSeconds();
    SmoothFace();
    EXPECT_NEAR(PaidSeconds() - start, 1.2, 0.06);
}

// Pixel sets of 18 us each, then a pause: the pause takes up the drawing
// before it, and only drawing that costs more than its pause makes the step
// longer. A wait for the pointer in between pays off what is owed, and the
// pause after it is a whole pause.
TEST_F(PeriodPacing, APauseTakesUpTheDrawingBeforeIt) {
    struct Case {
        int pixels;
        int pointer_reads;  // 1 ms each, headless
        uint32_t pause_us;
        double step_ms;
    } cases[] = {
        {0, 0, 30000, 30},   {1000, 0, 30000, 30}, {1600, 0, 30000, 30}, {3000, 0, 30000, 54},
        {1000, 0, 5000, 18}, {1000, 0, 0, 18},     {400, 40, 30000, 70}, {100, 0, 30000, 30},
    };
    for (const Case& c : cases) {
        PauseLog* log = StartPaced();
        const double start = PaidSeconds();
        for (int i = 0; i < c.pixels; ++i) SetPixel(static_cast<int16_t>(i % 640), 10, 3);
        int16_t b = 0, x = 0, y = 0;
        for (int i = 0; i < c.pointer_reads; ++i) MouseStatus(b, x, y);
        DelayMicro(static_cast<int16_t>(c.pause_us));
        const double step_ms = (ClockMicros() / 1e6 - start) * 1000;
        EXPECT_NEAR(step_ms, c.step_ms, 0.5) << c.pixels << " pixels, " << c.pause_us << " us";
        if (c.pointer_reads > 0) {
            const auto& p = log->pauses;
            EXPECT_EQ(p.back().end_us - (p[p.size() - 2].end_us + 1000 * c.pointer_reads), c.pause_us)
                << "the pause after the wait for the pointer";
        }
    }
}

std::vector<uint64_t> g_ticks;
void RecordTick() { g_ticks.push_back(ClockMicros()); }

TEST_F(PeriodPacing, TheIndicatorKeepsItsOneSecondRhythmWhileDrawingIsPaced) {
    StartPaced();
    ResetPeriodicEvent();
    ArmPeriodicEvent(RecordTick);
    g_ticks.clear();
    const uint64_t start = ClockMicros();
    IndicatorTimerOn();
    // 3.5 s of drawing: pixel sets, then whole-screen fills of 31 ms each.
    for (int i = 0; i < 97500; ++i) SetPixel(static_cast<int16_t>(i % 640), static_cast<int16_t>(i / 640 % 480), 5);
    for (int i = 0; i < 57; ++i) FillBox(0, 0, 639, 479, static_cast<int16_t>(i & 15));
    IndicatorTimerOff();
    ResetPeriodicEvent();
    SetPollHook(nullptr);
    // Each tick comes at the first poll point after it is due: after the
    // rest for the operation before, at most a fill's 31 ms late.
    ASSERT_EQ(g_ticks.size(), 3u);
    for (size_t i = 0; i < g_ticks.size(); ++i) {
        EXPECT_GE(g_ticks[i] - start, 1000000 * (i + 1)) << "tick " << i + 1;
        EXPECT_LE(g_ticks[i] - start, 1000000 * (i + 1) + 31000) << "tick " << i + 1;
    }
}

// Runs of eight or more equal pauses in a row, with no wait or file load
// among them (fades, the comet, the typing), must take their nominal time,
// measured from the end of the run's first pause to the end of its last;
// the drawing before a run may add to the scene, never to the run.
void ExpectRunsOfPausesKeepTheirLength(const std::vector<PauseLog::Pause>& pauses, const std::string& what) {
    int runs = 0;
    for (size_t i = 0; i < pauses.size();) {
        size_t j = i;
        while (j + 1 < pauses.size() && pauses[j + 1].us == pauses[i].us && !pauses[j + 1].after_break &&
               pauses[i].us >= 5000)
            ++j;
        if (j - i >= 8) {
            ++runs;
            const double nominal = (j - i) * pauses[i].us / 1e6;
            const double took = (pauses[j].end_us - pauses[i].end_us) / 1e6;
            EXPECT_NEAR(took, nominal, 0.03 * nominal) << what << ": pauses " << i << " to " << j;
        }
        i = j + 1;
    }
    EXPECT_GT(runs, 0) << what;
}

TEST_F(PeriodPacing, TheLogoAndTheTitleKeepTheirPace) {
    PauseLog* log = StartPaced();
    CopyRealData();
    LoadFonts("HAN1.FNT", "ENG1.FNT");
    LogoScene();
    TitleScene();
    ExpectRunsOfPausesKeepTheirLength(log->pauses, "logo and title");
}

TEST_F(PeriodPacing, TheAfterwordIsTypedAtItsPace) {
    PauseLog* log = StartPaced();
    CopyRealData();
    LoadEnglishFont("ENG2.FNT");
    LoadHangulFont("HAN2.FNT");
    RewindBuiltinData();
    FillJamoTables();
    for (int k = 0; k < 32; ++k) ReadDataText();  // the start-up check's share
    for (int16_t k = 1; k <= 11; ++k) {
        const std::string line = ReadDataText();
        const double start = PaidSeconds();
        TypeAfterwordLine(k, line);
        const double nominal = ((line.size() + 5) / 2 + 1) * 0.03;
        EXPECT_NEAR(ClockMicros() / 1e6 - start, nominal, 0.03 * nominal) << "line " << k;
    }
    ExpectRunsOfPausesKeepTheirLength(log->pauses, "typing");
}

TEST_F(PeriodPacing, InstantRunsTakeNoTimeToDraw) {
    StartPaced(false);
    const double start = PaidSeconds();
    SmoothFace();
    for (int i = 0; i < 10; ++i) FillBox(0, 0, 639, 479, static_cast<int16_t>(i));
    EXPECT_EQ(PaidSeconds(), start);
}

// The page's speed list switches the pacing during a run: off, drawing costs
// nothing; on again, it costs its period time.
TEST_F(PeriodPacing, ThePacingCanBeSwitchedOffAndOnDuringARun) {
    StartPaced();
    const auto fills_take = [] {
        const double start = PaidSeconds();
        for (int i = 0; i < 10; ++i) FillBox(0, 0, 639, 479, static_cast<int16_t>(i));
        return PaidSeconds() - start;
    };
    const double paced = fills_take();
    g_controls->SetPaced(false);
    const double unpaced = fills_take();
    g_controls->SetPaced(true);
    const double paced_again = fills_take();
    EXPECT_GT(paced, 0.1);
    EXPECT_EQ(unpaced, 0);
    EXPECT_EQ(paced_again, paced);
}

// ---- the front end ----------------------------------------------------------

TEST_F(FrontEnd, SpeedIsAWindowChoice) {
    auto help = testing_support::RunMk3({"--help"});
    EXPECT_NE(help.out.find("--speed original|unpaced"), std::string::npos);

    // Headless the choice changes nothing: the same trace either way.
    const std::string data = testing_support::CopyOfData();
    const std::string dir = testing_support::MakeTempDir();
    // "instant" is the old name of "unpaced" and still works.
    std::string traces[3];
    const char* speeds[3] = {nullptr, "unpaced", "instant"};
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> args = {"--headless", "--demo", "--data", data, "--trace", dir + "/t.txt"};
        if (speeds[k]) args.insert(args.end(), {"--speed", speeds[k]});
        fs::remove(fs::path(data) / "FACE.DAT");
        ASSERT_EQ(testing_support::RunMk3(args).status, 0);
        traces[k] = testing_support::ReadFile(dir + "/t.txt");
    }
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_EQ(traces[0], traces[2]);
    fs::remove_all(data);
    fs::remove_all(dir);
}

}  // namespace

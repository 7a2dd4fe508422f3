// The period cost of each platform operation: a compiled program on a PC
// with a VGA card and a hard disk of its day. The three effects that were
// watched while they ran fix the pixel figures; everything else is set so
// that the scenes paced by their own pauses keep their length, because the
// pauses take up what the drawing between them costs.
#include "platform/period_costs.h"

namespace platform {

namespace {

constexpr uint32_t kUs = 1000;  // nanoseconds

const PeriodCost kTable[static_cast<int>(PeriodOp::kCount)] = {
    // A pixel set: the address, the bit mask register and a read-modify-
    // write of video memory. The closing picture of board 1 (200 x 168,
    // 33 600 sets) condenses in 0.6 s.
    {"pixel set", 18 * kUs, 0},
    // A pixel read: four reads, one per colour plane, through the read map
    // register, so a little dearer than a set. The finale's smoothing
    // (99 x 101 points of five reads and a set) sweeps down the face in
    // 9 999 x (5 x 20.4 + 18) us = 1.2 s.
    {"pixel read", 20400, 0},
    // A line: setting up the statement, then a microsecond a pixel. Text
    // is drawn as one such line per glyph row (8 or 16 pixels, 23 or 31 us),
    // so a step of the afterword's typing (at most 160 rows, about 4 ms)
    // and a frame of the title's comet (about 2 ms) stay well inside the
    // 30 ms pauses that follow them.
    {"line", 15 * kUs, 1 * kUs},
    // A box outline: as four lines.
    {"box", 15 * kUs, 1 * kUs},
    // A filled box: a byte of video memory covers eight pixels, so a whole
    // screen takes about 30 ms.
    {"filled box", 30 * kUs, 100},
    // A circle: the statement, then every point computed (eight a step),
    // whether it lands on the screen or not. The finale's largest ring
    // (radius 441, about 2 500 points) takes 2.5 ms, more than the pause
    // after it: the rings close in a little slower than their pauses say,
    // as they did on the period hardware.
    {"circle", 15 * kUs, 1 * kUs},
    // A block put: half a microsecond a byte of its four planes. An
    // indicator frame (2 504 bytes) takes 1.4 ms, inside the 4 ms pause
    // after it; a full-screen block about 80 ms.
    {"block put", 100 * kUs, 500},
    // A DAC port access: an entry written is four (index and three levels),
    // 10 us; a fade step of sixteen entries is 0.16 ms of its 30 ms (or 5 ms)
    // pause.
    {"DAC port", 2500, 0},
    // Opening a file: a directory search in the disk buffers.
    {"file open", 2000 * kUs, 0},
    // Reading a file: about two megabytes a second through the disk cache;
    // the largest files (60 KB) take 30 ms.
    {"file load", 0, 500},
    // A text item: the runtime's string handling, then the bytes read. A
    // closing picture's 168 rows take about 50 ms to read.
    {"text item", 200 * kUs, 500},
    // A number item. The reveal reads one half-width per row of the face and
    // then works out 181 pixels with a sine each, in software floating
    // point; the platform cannot see that arithmetic, so the row's share of
    // it is charged here, where each row begins. The face (60 rows, 10 860
    // pixel sets) then grows in 60 x 3.4 ms + 10 860 x 18 us = 0.4 s.
    {"number item", 3400 * kUs, 500},
    // Writing a line of text through the file buffers.
    {"file write", 500 * kUs, 500},
};

}  // namespace

const PeriodCost& PeriodCostOf(PeriodOp op) { return kTable[static_cast<int>(op)]; }

namespace {
PeriodCostSink* cost_sink = nullptr;
}

void SetPeriodCostSink(PeriodCostSink* sink) { cost_sink = sink; }

void ChargePeriod(PeriodOp op, uint64_t units) {
    if (cost_sink) cost_sink->Charge(op, PeriodNanos(op, units));
}

}  // namespace platform

// Palette fades. The scaled fades show CurPal at a brightness of L/63 and
// leave it alone; the stepping fades move CurPal one level per step towards
// a target. Every step writes all sixteen entries and then pauses, the last
// step included, so a fade's length depends on its delay alone.
#include "palette/fades.h"

#include "palette/palette.h"
#include "platform/system.h"

namespace {

// Up first, then down: a level moves at most one unit and stays once there.
void StepTowards(int16_t& level, int16_t target) {
    if (level < target) ++level;
    if (level > target) --level;
}

// One step of a stepping fade for entry i, then the entry goes to the DAC.
void StepEntry(int16_t i, int16_t red, int16_t green, int16_t blue) {
    StepTowards(CurPal.red[i], red);
    StepTowards(CurPal.green[i], green);
    StepTowards(CurPal.blue[i], blue);
    WriteDacEntry(i, CurPal.red[i], CurPal.green[i], CurPal.blue[i]);
}

}  // namespace

void FadeIn(int16_t delay) {
    for (int16_t level = 0; level <= 63; ++level) {
        ShowPalLevel(level);
        DelayMicro(delay);
    }
}

void FadeOut(int16_t delay) {
    for (int16_t level = 63; level >= 0; --level) {
        ShowPalLevel(level);
        DelayMicro(delay);
    }
}

void FadeToColor(int16_t red, int16_t green, int16_t blue, int16_t delay) {
    // What the screen shows now becomes the goal, so that ConvergeToGoal can
    // bring it back later.
    for (int16_t i = 0; i < 16; ++i) ReadDacEntry(i, GoalPal.red[i], GoalPal.green[i], GoalPal.blue[i]);
    for (int step = 0; step < 63; ++step) {
        for (int16_t i = 0; i < 16; ++i) StepEntry(i, red, green, blue);
        DelayMicro(delay);
    }
}

void ConvergeToGoal(int16_t delay) {
    for (int step = 0; step < 63; ++step) {
        for (int16_t i = 0; i < 16; ++i) StepEntry(i, GoalPal.red[i], GoalPal.green[i], GoalPal.blue[i]);
        DelayMicro(delay);
    }
}

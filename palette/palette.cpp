// The program's two palettes and the only ways it touches the DAC. Every
// entry goes through the ports as index, red, green, blue; nothing here relies
// on the DAC stepping its index by itself, so each access stands alone.
#include "palette/palette.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/dac_ports.h"
#include "platform/program_end.h"

Palette CurPal;
Palette GoalPal;

namespace {

// The tables have exactly 16 entries; an index outside them would write
// past the tables, so it stops the program instead.
void RequireEntry(int index) {
    if (index < 0 || index > 15) FatalError("Palette entry " + std::to_string(index) + " outside 0..15");
}

// level x primary / 63, rounded to the nearest level. The product is exact;
// with 63 odd an exact half never comes up.
int16_t Scaled(int16_t primary, int16_t level) {
    return static_cast<int16_t>(std::nearbyint(static_cast<int32_t>(level) * primary / 63.0));
}

}  // namespace

void WriteDacEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
    PortOut(DacWriteIndexPort, index);
    PortOut(DacDataPort, red);
    PortOut(DacDataPort, green);
    PortOut(DacDataPort, blue);
}

void ReadDacEntry(int16_t index, int16_t& red, int16_t& green, int16_t& blue) {
    PortOut(DacReadIndexPort, index);
    red = PortIn(DacDataPort);
    green = PortIn(DacDataPort);
    blue = PortIn(DacDataPort);
}

void SetPalEntry(int16_t index, int16_t red, int16_t green, int16_t blue, int16_t apply) {
    RequireEntry(index);
    CurPal.red[index] = red;
    CurPal.green[index] = green;
    CurPal.blue[index] = blue;
    if (apply == 1) WriteDacEntry(index, red, green, blue);
}

void SetGoalEntry(int16_t index, int16_t red, int16_t green, int16_t blue) {
    RequireEntry(index);
    GoalPal.red[index] = red;
    GoalPal.green[index] = green;
    GoalPal.blue[index] = blue;
}

void ReadDacRange(int16_t& first, int16_t& last) {
    if (first > last) std::swap(first, last);
    const int16_t upper = last;  // taken once, before the first entry
    for (int i = first; i <= upper; ++i) {
        RequireEntry(i);
        ReadDacEntry(static_cast<int16_t>(i), CurPal.red[i], CurPal.green[i], CurPal.blue[i]);
    }
}

void ShowPalLevel(int16_t level) {
    for (int16_t i = 0; i < 16; ++i)
        WriteDacEntry(i, Scaled(CurPal.red[i], level), Scaled(CurPal.green[i], level), Scaled(CurPal.blue[i], level));
}

void BlackoutDac() {
    for (int16_t i = 0; i < 16; ++i) WriteDacEntry(i, 0, 0, 0);
}

// What each platform operation would have cost on the hardware the program
// was made for. Every drawing, palette and file operation charges its
// modelled cost to a sink; a backend decorator that paces by these costs (the
// window at its original speed) makes the drawing take visible time again;
// without one the charges are dropped. The figures live in one table, in
// period_costs.cpp.
#pragma once
#include <cstdint>

namespace platform {

enum class PeriodOp : uint8_t {
    kPixelSet,    // SetPixel
    kPixelRead,   // GetPixel
    kLine,        // DrawLine, by the pixels it steps over on the screen
    kBox,         // DrawBox, by the pixels of its four sides
    kFill,        // FillBox and a graphics ClearScreen, by their area
    kCircle,      // DrawCircle, by the points it computes
    kBlockPut,    // PutBlock, by the bytes of its four planes
    kDacPort,     // one access to a DAC port; an entry written is four
    kFileOpen,    // OpenFile
    kFileLoad,    // LoadBlockFile and ReadBytes, by the bytes read
    kTextItem,    // ReadTextItem, by the bytes it consumes
    kNumberItem,  // ReadIntItem, by the bytes it consumes
    kFileWrite,   // WriteIntLine, by the bytes written
    kCount
};

struct PeriodCost {
    const char* name;
    uint32_t per_call_ns;
    uint32_t per_unit_ns;
};

// The table, indexed by PeriodOp.
const PeriodCost& PeriodCostOf(PeriodOp op);

// The modelled cost of one operation of `units` units, in nanoseconds.
inline uint64_t PeriodNanos(PeriodOp op, uint64_t units) {
    const PeriodCost& cost = PeriodCostOf(op);
    return cost.per_call_ns + units * cost.per_unit_ns;
}

// Where the charges go: a backend decorator that paces by them.
class PeriodCostSink {
public:
    virtual ~PeriodCostSink() = default;
    virtual void Charge(PeriodOp op, uint64_t period_ns) = 0;
};

// nullptr: the charges are dropped (headless runs, the unpaced speed).
void SetPeriodCostSink(PeriodCostSink* sink);

// Charges one operation to the sink. Never waits.
void ChargePeriod(PeriodOp op, uint64_t units = 0);

}  // namespace platform

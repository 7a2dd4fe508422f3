// A software VGA DAC behind its three ports. The DAC has 256 entries; the
// 16 that the 16-colour mode shows are mirrored into the screen state.
#include "platform/dac_ports.h"

#include <array>
#include <string>

#include "platform/period_costs.h"
#include "platform/poll_point.h"
#include "platform/run_events.h"
#include "platform/screen_state.h"

namespace {

struct Dac {
    std::array<std::array<uint8_t, 3>, 256> entries{};
    uint8_t write_index = 0;
    uint8_t read_index = 0;
    int write_component = 0;
    int read_component = 0;
    std::array<uint8_t, 3> pending{};
};

Dac dac;

// Entries 0..15 of the DAC are the screen's colours; keep the mirror in step
// with whatever the mode switch loaded there.
void SyncFromScreen() {
    for (int i = 0; i < 16; ++i) dac.entries[i] = platform::Screen().dac[i];
}

}  // namespace

void PortOut(int16_t port, int16_t value) {
    PollPoint();
    platform::ChargePeriod(platform::PeriodOp::kDacPort);
    const uint8_t byte = static_cast<uint8_t>(value & 0xFF);
    switch (port) {
        case DacWriteIndexPort:
            dac.write_index = byte;
            dac.write_component = 0;
            break;
        case DacReadIndexPort:
            dac.read_index = byte;
            dac.read_component = 0;
            break;
        case DacDataPort: {
            dac.pending[dac.write_component] = byte & 0x3F;
            if (++dac.write_component == 3) {
                const int i = dac.write_index;
                dac.entries[i] = dac.pending;
                if (i < 16) {
                    platform::Screen().dac[i] = dac.pending;
                    ++platform::Screen().generation;
                    platform::Trace("dac " + std::to_string(i) + " " + std::to_string(dac.pending[0]) + " " +
                                    std::to_string(dac.pending[1]) + " " + std::to_string(dac.pending[2]));
                }
                dac.write_component = 0;
                ++dac.write_index;
            }
            break;
        }
        default: break;
    }
}

int16_t PortIn(int16_t port) {
    PollPoint();
    platform::ChargePeriod(platform::PeriodOp::kDacPort);
    if (port != DacDataPort) return 0;
    SyncFromScreen();
    const uint8_t level = dac.entries[dac.read_index][dac.read_component];
    if (++dac.read_component == 3) {
        dac.read_component = 0;
        ++dac.read_index;
    }
    return level;
}

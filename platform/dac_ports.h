// Byte access to the three colour-table ports, with the behaviour of the VGA
// DAC: index registers, a component counter and auto-advance after blue.
#pragma once
#include <cstdint>

enum : int16_t { DacReadIndexPort = 0x3C7, DacWriteIndexPort = 0x3C8, DacDataPort = 0x3C9 };

void PortOut(int16_t port, int16_t value);
int16_t PortIn(int16_t port);

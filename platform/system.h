// System queries and waits.
#pragma once
#include <cstdint>
#include <string>

int16_t FileExists(const std::string& name);
std::string DetectAdapter();
int32_t FreeMemory();
// The argument is taken as unsigned, 0..65535 microseconds.
void DelayMicro(int16_t us);
void WaitSeconds(int16_t n);

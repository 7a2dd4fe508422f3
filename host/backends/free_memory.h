// The free memory a backend reports to the start-up check.
#pragma once
#include <cstdint>
#include <string>

namespace host {

// MemAvailable of a meminfo file (/proc/meminfo), in bytes, at most
// INT32_MAX; the free physical pages when the file has no such line.
int32_t AvailableMemoryBytes(const std::string& meminfo_path = "/proc/meminfo");

}  // namespace host

/*
 * Takes the MemAvailable figure first, then the free pages from sysconf, and INT32_MAX when
 * neither can be had.
 */
#include "host/backends/free_memory.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>

namespace host {

int32_t AvailableMemoryBytes(const std::string& meminfo_path) {
    std::ifstream meminfo(meminfo_path);
    std::string key;
    long long kib = 0;
    std::string rest;
    while (meminfo >> key >> kib) {
        std::getline(meminfo, rest);
        // The file counts in KiB: 8388608 would be 8 GiB, past int32_t, and comes back as
        // 2147483647.
        if (key == "MemAvailable:") return static_cast<int32_t>(std::clamp<long long>(kib * 1024, 0, INT32_MAX));
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages > 0 && page_size > 0)
        return static_cast<int32_t>(std::min<long long>(static_cast<long long>(pages) * page_size, INT32_MAX));
    return INT32_MAX;
}

}  // namespace host

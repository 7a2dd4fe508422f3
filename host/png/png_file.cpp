#include "host/png/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace host::png {

bool WritePngFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& err) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        err = std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
    const int error = errno;
    if (std::fclose(file) != 0 || !written) {
        err = std::strerror(written ? errno : error);
        // Half a picture is no picture: nothing is left to mistake for one.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace host::png

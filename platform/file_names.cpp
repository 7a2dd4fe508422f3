#include "platform/file_names.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

#include "platform/run_config.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos && name != ".";
}
}  // namespace

std::string FindDataFile(const std::string& name) {
    if (!PlainName(name)) return "";
    std::error_code ec;
    const fs::path dir(Config().data_dir);
    // The exact name first: the common case, and no directory listing.
    fs::path exact = dir / name;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0 && it->is_regular_file(ec)) return it->path().string();
    }
    return "";
}

std::string NewDataFilePath(const std::string& name) {
    if (!PlainName(name)) return "";
    return (fs::path(Config().data_dir) / name).string();
}

}  // namespace platform

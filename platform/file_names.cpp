/*
 * Turns bare file names into paths inside a read folder and a write folder, matching without
 * regard to letter case. Lookups search the write folder first, so a file written there hides one
 * of the same name in the read folder. Both folders start as the current directory, and
 * SetDataFolders affects later calls only. An empty result means that no path was found or the
 * name was refused.
 */
#include "platform/file_names.h"

#include <strings.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string read_folder = ".";
std::string write_folder = ".";

// Two dots in a row are refused anywhere, so a..b fails as well.
bool PlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && name.find('\0') == std::string::npos && name != ".";
}

std::string FindIn(const std::string& folder, const std::string& name) {
    std::error_code ec;
    const fs::path dir(folder);
    // The exact name first: the common case, and no directory listing.
    fs::path exact = dir / name;
    if (fs::is_regular_file(exact, ec)) return exact.string();
    // Listing order is unspecified, so among names differing only in case any may win. A folder
    // that cannot be listed ends the loop through ec without throwing.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0 && it->is_regular_file(ec)) return it->path().string();
    }
    return "";
}

}  // namespace

void SetDataFolders(const std::string& read, const std::string& write) {
    read_folder = read;
    write_folder = write;
}

const std::string& ReadFolder() { return read_folder; }
const std::string& WriteFolder() { return write_folder; }

std::string FindDataFile(const std::string& name) {
    if (!PlainName(name)) return "";
    if (write_folder != read_folder) {
        const std::string written = FindIn(write_folder, name);
        if (!written.empty()) return written;
    }
    return FindIn(read_folder, name);
}

std::string OutputFilePath(const std::string& name) {
    if (!PlainName(name)) return "";
    // An existing file keeps its spelling: with Save.txt present, SAVE.TXT yields the path of
    // Save.txt, not a second file.
    const std::string existing = FindIn(write_folder, name);
    return existing.empty() ? (fs::path(write_folder) / name).string() : existing;
}

}  // namespace platform

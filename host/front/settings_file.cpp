#include "host/front/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/backends/mouse_script.h"
#include "host/front/user_folders.h"
#include "host/locale/translate.h"

namespace fs = std::filesystem;

namespace host {

namespace {

// The warnings said for one file, at most; the rest are counted.
constexpr size_t kMostWarnings = 5;
// The largest settings file read: a few lines are all it holds.
constexpr size_t kMaxSettingsBytes = 64 * 1024;

std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Sets the key's value; false, with why the line is ignored in error, when
// it cannot. The scale's and the speed's words are the command line's.
bool SetSetting(const std::string& key, const std::string& value, KeptSettings& settings, std::string& error) {
    if (key == "fullscreen") {
        if (value != "yes" && value != "no") {
            error = _("bad value for fullscreen, want yes or no");
            return false;
        }
        settings.fullscreen = value == "yes";
    } else if (key == "scale") {
        const std::optional<ScaleMode> scale = ScaleNamed(value);
        if (!scale) {
            error = Format(_("bad value for scale, want %s"), ScaleNames(_(" or ")).c_str());
            return false;
        }
        settings.scale = scale;
    } else if (key == "speed") {
        const std::optional<Speed> speed = SpeedNamed(value);
        if (!speed) {
            error = Format(_("bad value for speed, want %s"), SpeedNames(_(" or ")).c_str());
            return false;
        }
        settings.speed = speed;
    } else {
        error = _("not a setting");
        return false;
    }
    return true;
}

}  // namespace

std::string SettingsPath(const char* xdg_config_home, const char* home) {
    if (xdg_config_home && fs::path(xdg_config_home).is_absolute())
        return (fs::path(xdg_config_home) / "mk3" / "mk3.conf").lexically_normal().string();
    if (home && fs::path(home).is_absolute())
        return (fs::path(home) / ".config" / "mk3" / "mk3.conf").lexically_normal().string();
    return "";
}

std::string DefaultSettingsPath() { return SettingsPath(std::getenv("XDG_CONFIG_HOME"), HomeFolder().c_str()); }

KeptSettings ParseSettings(const std::string& text, const std::string& path, std::vector<std::string>& warnings) {
    KeptSettings settings;
    const size_t first = warnings.size();
    size_t unsaid = 0;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string content = Trim(line);
        if (content.empty() || content[0] == '#') continue;
        const size_t eq = content.find('=');
        std::string why;
        if (eq != std::string::npos &&
            SetSetting(Trim(content.substr(0, eq)), Trim(content.substr(eq + 1)), settings, why))
            continue;
        // A file of a thousand bad lines is said in a few, and a count. A
        // line that is not KEY = VALUE at all is not quoted: it may be any
        // file's (a settings file linked to another by mistake).
        if (warnings.size() - first >= kMostWarnings)
            ++unsaid;
        else if (eq == std::string::npos)
            warnings.push_back(Format(_("%s:%d: ignored, not a setting"), path.c_str(), number));
        else
            warnings.push_back(Format(_("%s:%d: ignored, %s: '%s'"), path.c_str(), number, why.c_str(),
                                      QuotedExcerpt(content).c_str()));
    }
    if (unsaid > 0) warnings.push_back(Format(_("%s: %d more lines ignored"), path.c_str(), static_cast<int>(unsaid)));
    return settings;
}

std::string FormatSettings(const KeptSettings& settings) {
    std::string out =
        "# mk3's window settings, kept between runs (see man 6 mk3).\n"
        "# The command line wins over them for its run alone.\n";
    if (settings.fullscreen) out += std::string("fullscreen = ") + (*settings.fullscreen ? "yes" : "no") + "\n";
    if (settings.scale) out += std::string("scale = ") + ScaleName(*settings.scale) + "\n";
    if (settings.speed) out += std::string("speed = ") + SpeedName(*settings.speed) + "\n";
    return out;
}

KeptSettings ReadSettingsFile(const std::string& path) {
    if (path.empty()) return {};
    // Not waiting on a FIFO nobody writes to, and reading no further than a
    // settings file can be: anything else is not a settings file.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    struct stat st;
    std::string text;
    const char* refused = nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        refused = _("it is not a regular file");
    } else if (st.st_size > static_cast<off_t>(kMaxSettingsBytes)) {
        refused = _("it is larger than a settings file can be (64 KiB)");
    } else {
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxSettingsBytes) text.append(buffer, n);
        if (text.size() > kMaxSettingsBytes) refused = _("it is larger than a settings file can be (64 KiB)");
    }
    close(fd);
    if (refused) {
        std::fprintf(stderr, _("mk3: %s: ignored, %s\n"), path.c_str(), refused);
        return {};
    }
    std::vector<std::string> warnings;
    KeptSettings settings = ParseSettings(text, path, warnings);
    for (const std::string& warning : warnings) std::fprintf(stderr, "mk3: %s\n", warning.c_str());
    return settings;
}

bool WriteSettingsFile(const std::string& path, const KeptSettings& settings, std::string& error) {
    if (path.empty()) {
        error = _("no folder for the settings: neither XDG_CONFIG_HOME nor HOME is an absolute path");
        return false;
    }
    if (!MakeFolder(fs::path(path).parent_path().string(), error)) return false;
    const std::string text = FormatSettings(settings);
    const std::string temporary = path + ".new-" + std::to_string(getpid());
    // Made anew, never over a file that happens to have the name.
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = Format(_("cannot write '%s': %s"), temporary.c_str(), std::strerror(errno));
        return false;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && fsync(fd) == 0;
    const int write_error = errno;
    if (close(fd) != 0 || !written || rename(temporary.c_str(), path.c_str()) != 0) {
        error = Format(_("cannot write '%s': %s"), path.c_str(), std::strerror(written ? errno : write_error));
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

void MergeSettings(const KeptSettings& file, RunOptions& options) {
    if (!options.fullscreen && file.fullscreen) options.fullscreen = file.fullscreen;
    if (!options.scale_given && file.scale) options.scale = *file.scale;
    if (!options.speed_given && file.speed) options.speed = *file.speed;
}

}  // namespace host

// The window's settings kept between runs, in $XDG_CONFIG_HOME/mk3/mk3.conf
// (by default ~/.config/mk3/mk3.conf): full screen or not, as F11 last left
// it, and the scale and the speed, which only a hand edits. The command
// line's --fullscreen, --windowed, --scale and --speed are for their run
// alone and never written here.
//
// The file is small text, one "key = value" a line, '#' starting a comment:
//
//     fullscreen = yes|no
//     scale = fit|integer
//     speed = original|unpaced
//
// The scale's and the speed's words are the command line's, so "instant",
// the old name of unpaced, is read too (and written as unpaced).
// A line that is not one of these is ignored with a warning that names the
// file and the line (and for a known key with a bad value, the good
// values); a value given on the command line wins over the file's.
// The file is written whole into a temporary file beside it and renamed
// over it, so a reader never sees half of it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/display/frame_layout.h"
#include "host/front/options.h"

namespace host {

struct KeptSettings {
    std::optional<bool> fullscreen;
    std::optional<ScaleMode> scale;
    std::optional<Speed> speed;

    bool operator==(const KeptSettings&) const = default;
};

// $XDG_CONFIG_HOME/mk3/mk3.conf when XDG_CONFIG_HOME is an absolute path,
// otherwise ~/.config/mk3/mk3.conf under home; "" when neither gives an
// absolute path.
std::string SettingsPath(const char* xdg_config_home, const char* home);
// The same from this run's environment.
std::string DefaultSettingsPath();

// Reads the text of the file at path; each line ignored adds a warning
// ("PATH:LINE: ..."), in the order of the lines.
KeptSettings ParseSettings(const std::string& text, const std::string& path, std::vector<std::string>& warnings);
// The text of the file for these settings.
std::string FormatSettings(const KeptSettings& settings);

// Reads the file (a missing one is no settings, said nowhere); its
// warnings go to standard error.
KeptSettings ReadSettingsFile(const std::string& path);
// Writes the file atomically, making its folder; false with error set when
// it cannot.
bool WriteSettingsFile(const std::string& path, const KeptSettings& settings, std::string& error);

// Takes the file's settings into options where the command line gave none.
void MergeSettings(const KeptSettings& file, RunOptions& options);

}  // namespace host

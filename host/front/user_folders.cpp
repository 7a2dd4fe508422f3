/*
 * Works out where a run reads its data and writes its own files, and makes folders on request. The
 * functions taking paths as arguments hold the rules, and the Default ones feed them the
 * environment and the executable's path. An empty string means no folder. SetExecutablePath has to
 * come before DefaultDataFolder, which looks the path up at each call.
 */
#include "host/front/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include "host/locale/translate.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace host {

std::vector<std::string> DataFolderCandidates(const std::string& exe_path) {
    const fs::path exe(exe_path);
    if (exe_path.empty() || !exe.is_absolute() || !exe.has_parent_path()) return {};
    const fs::path dir = exe.parent_path();
    // For /opt/bin/mk3 this gives /opt/share/games/mk3, then /opt/bin/data. The normalising works
    // on the text alone, so neither folder need exist yet.
    return {(dir.parent_path() / "share" / "games" / "mk3").lexically_normal().string(),
            (dir / "data").lexically_normal().string()};
}

std::string UserFolder(const char* xdg_data_home, const char* home) {
    // The null test comes first because a path cannot be built from a null pointer; an empty value
    // is not absolute and falls through to home.
    if (xdg_data_home && fs::path(xdg_data_home).is_absolute())
        return (fs::path(xdg_data_home) / "mk3").lexically_normal().string();
    if (home && fs::path(home).is_absolute())
        return (fs::path(home) / ".local" / "share" / "mk3").lexically_normal().string();
    return "";
}

std::string NoUserFolderReason(const char* home) {
    // Meaningful only once UserFolder has given "": an absolute home would get the second reason
    // too.
    return home == nullptr || *home == '\0' ? _("HOME is not set") : _("HOME is not an absolute path");
}

std::string DefaultDataFolder() { return FirstReadableFolder(DataFolderCandidates(ExecutablePath())); }

std::string DefaultUserFolder() { return UserFolder(std::getenv("XDG_DATA_HOME"), HomeFolder().c_str()); }

std::string DefaultNoUserFolderReason() { return NoUserFolderReason(HomeFolder().c_str()); }

namespace {
std::string given_executable_path;
}  // namespace

void SetExecutablePath(const std::string& path) { given_executable_path = path; }

std::string ExecutablePath() {
    if (!given_executable_path.empty()) return given_executable_path;
    std::error_code ec;
    // With the error code a failed read throws nothing and ends as "", from which
    // DataFolderCandidates makes no candidates.
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

std::string HomeFolder() {
    // An empty HOME counts as unset, so the account's folder is tried for it too.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* account = getpwuid(getuid());
    return account && account->pw_dir ? account->pw_dir : "";
}

std::string FirstReadableFolder(const std::vector<std::string>& candidates) {
    for (const std::string& folder : candidates) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        // Listing it is what finding a name in any letter case takes.
        fs::directory_iterator listing(folder, ec);
        // A folder that exists but may not be listed sets ec here, and the next candidate gets its
        // turn.
        if (!ec) return folder;
    }
    return "";
}

std::string FolderRefused(const std::string& folder, const std::string& why) {
    return Format(_("cannot make the folder '%s': %s"), folder.c_str(), why.c_str());
}

bool MakeFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return true;
    // The library asks for mode 0777, which this mask cuts to 0700. The mask belongs to the whole
    // process, so it is put back before either return.
    const mode_t old_mask = umask(077);
    fs::create_directories(folder, ec);
    umask(old_mask);
    if (ec || !fs::is_directory(folder)) {
        error = FolderRefused(folder, ec ? ec.message() : std::strerror(ENOTDIR));
        return false;
    }
    return true;
}

// The reason is used only when user_folder is empty. The inner Format's temporary string lives
// until the outer call has returned, so its c_str() stays valid.
std::string FoldersHelp(const std::string& data_folder, const std::string& user_folder,
                        const std::string& no_user_folder_reason) {
    // Each folder on a line of its own: a path may be longer than the line.
    return Format(
        _("Files, without --data and --save-dir:\n"
          "  data files     read from ../share/games/mk3 beside the program, or from\n"
          "                 data/ beside it in a build tree;\n"
          "                 here %s\n"
          "  FACE.DAT, screenshots (F12) and recordings (Ctrl+F12)\n"
          "                 written to $XDG_DATA_HOME/mk3, by default ~/.local/share/mk3,\n"
          "                 made if missing;\n"
          "                 here %s\n"
          "  sessions       each session played in the window and taken past board 1:\n"
          "                 last-session.txt there, and the last 100 in its sessions/;\n"
          "                 a link, a script or the demo writes into its replays/\n"
          "                 instead, and keeps no session\n"),
        data_folder.empty() ? _("none is found") : data_folder.c_str(),
        user_folder.empty() ? Format(_("none, as %s"), no_user_folder_reason.c_str()).c_str() : user_folder.c_str());
}

}  // namespace host

// Where the program reads its data files and writes what it makes, when no
// --data folder is given: the data files beside the executable (installed
// or in the build tree), FACE.DAT and the screenshots in the user's own
// folder, as the XDG base directories have it.
#pragma once
#include <string>
#include <vector>

namespace host {

// The folders the data files may be in, most likely first, for a program
// whose executable is exe_path: ../share/games/mk3 beside it (an installed
// prefix, wherever it was moved to), then data/ beside it (the build tree).
// None for an empty or relative path.
std::vector<std::string> DataFolderCandidates(const std::string& exe_path);

// The user's folder for what the program writes: $XDG_DATA_HOME/mk3 when
// XDG_DATA_HOME is an absolute path, otherwise ~/.local/share/mk3 under
// home; "" when neither gives an absolute path. A relative or empty
// XDG_DATA_HOME is ignored, as the XDG base directories say it must be.
std::string UserFolder(const char* xdg_data_home, const char* home);

// Why UserFolder gives none for home, for the lines that say so: "HOME is
// not set" (unset or empty), or "HOME is not an absolute path".
std::string NoUserFolderReason(const char* home);

// The two above for this run: the first readable candidate beside the
// running executable ("" when none is), and the user's folder from the
// environment's XDG_DATA_HOME and HOME ("" when they give none).
std::string DefaultDataFolder();
std::string DefaultUserFolder();
// Why this run has no user's folder, when DefaultUserFolder() is "".
std::string DefaultNoUserFolderReason();

// The folder inside the user's folder where a run that plays someone
// else's session (a link, a script, the demo) writes, when no --save-dir
// or --data says where: the user's FACE.DAT, faces and sessions are left
// as they were.
inline constexpr const char* kReplaysFolderName = "replays";

// ---- what these need from the running system ----

// The running executable's path, from /proc/self/exe; "" when unknown.
// A program that is a script of another (the node form: /proc/self/exe is
// node) gives its own path instead, before the run.
std::string ExecutablePath();
void SetExecutablePath(const std::string& path);
// $HOME, or the home folder of the user's account when HOME is unset.
std::string HomeFolder();

// The first candidate that is a folder the program can list, or "".
std::string FirstReadableFolder(const std::vector<std::string>& candidates);

// Makes folder and its parents (mode 0700 for the ones it makes, as
// personal data should be); false with error set when it cannot.
bool MakeFolder(const std::string& folder, std::string& error);

// "cannot make the folder 'FOLDER': WHY", in the language of the messages.
std::string FolderRefused(const std::string& folder, const std::string& why);

// The lines of the help that say where the files go without --data, with
// the folders this run would use (or "none found", or why there is no
// user's folder).
std::string FoldersHelp(const std::string& data_folder, const std::string& user_folder,
                        const std::string& no_user_folder_reason);

}  // namespace host

#include "host/front/run_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "host/backends/demo_session.h"
#include "host/backends/mouse_script.h"
#include "host/backends/share_link.h"
#include "host/front/user_folders.h"
#include "host/locale/translate.h"

namespace fs = std::filesystem;

namespace host {

void Refusal::Add(ExitStatus why, std::string line) {
    if (status != kUsage) status = why;
    lines.push_back(std::move(line));
}

int Refuse(const Refusal& refusal) {
    for (const std::string& line : refusal.lines) std::fprintf(stderr, "mk3: %s\n", line.c_str());
    if (refusal.status == kUsage) std::fprintf(stderr, "%s\n", _("Try 'mk3 --help'."));
    return refusal.status;
}

namespace {

std::string Reason(int error) { return std::strerror(error); }

std::string SnapFolderRefused(const std::string& folder, const std::string& why) {
    return Format(_("cannot make snapshot directory '%s': %s"), folder.c_str(), why.c_str());
}

// what: the output's name, marked for the catalogue.
std::string OutputRefused(const char* what, const std::string& path, const std::string& why) {
    return Format(_("cannot write %s '%s': %s"), _(what), path.c_str(), why.c_str());
}

// What a path is, without following it further than stat does.
enum class Found { kFolder, kOther, kMissing, kUnreachable };

Found Look(const std::string& path, int& error) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? Found::kFolder : Found::kOther;
    error = errno;
    return error == ENOENT ? Found::kMissing : Found::kUnreachable;
}

// Why no file can be made in an existing folder, "" when one can. Asking
// the permissions is not enough (root, read-only mounts, network folders):
// a file is made there and removed.
std::string FolderTakesNoFiles(const std::string& folder) {
    const std::string probe = (fs::path(folder) / (".mk3-write-test." + std::to_string(::getpid()))).string();
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return Reason(errno);
    std::fclose(f);
    std::remove(probe.c_str());
    return "";
}

// Why a missing folder could not be made, "" when it could, making
// nothing: the nearest folder above it that is there must take new ones.
std::string FolderCannotBeMade(const std::string& folder) {
    fs::path above = fs::path(folder).lexically_normal();
    if (!above.has_filename()) above = above.parent_path();  // "snap/"
    for (;;) {
        above = above.parent_path();
        const std::string at = above.empty() ? "." : above.string();
        int error = 0;
        switch (Look(at, error)) {
            case Found::kFolder: return ::access(at.c_str(), W_OK | X_OK) == 0 ? "" : Reason(errno);
            case Found::kOther: return Reason(ENOTDIR);
            case Found::kUnreachable: return Reason(error);
            case Found::kMissing:
                if (above.empty() || above == above.root_path()) return Reason(ENOENT);
                break;
        }
    }
}

// Why a file could not be written at path, "" when it could, leaving it as
// it was: an existing file is asked (opening it could stop a pipe's reader),
// a missing one is made and removed.
std::string FileCannotBeWritten(const std::string& path) {
    int error = 0;
    switch (Look(path, error)) {
        case Found::kFolder: return Reason(EISDIR);
        case Found::kOther: return ::access(path.c_str(), W_OK) == 0 ? "" : Reason(errno);
        case Found::kUnreachable: return Reason(error);
        case Found::kMissing: break;
    }
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (!f) return Reason(errno);
    std::fclose(f);
    std::remove(path.c_str());
    return "";
}

std::string ParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Whether making `made` (and the folders above it) makes `folder`.
bool MadeWith(const std::string& folder, const std::string& made) {
    std::error_code ec;
    const fs::path a = fs::absolute(folder, ec).lexically_normal(), b = fs::absolute(made, ec).lexically_normal();
    const fs::path rest = b.lexically_relative(a);
    return !ec && !rest.empty() && *rest.begin() != "..";
}

bool ReadWhole(const std::string& path, std::string& text, std::string& error) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        error = Reason(errno);
        return false;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool ok = !std::ferror(f);
    if (!ok) error = Reason(errno);
    std::fclose(f);
    return ok;
}

// The folders: the data files from --data or from beside the program;
// what the run writes to --save-dir, else --data, else the user's own
// folder. False when the folder for FACE.DAT is known not to be there
// (already said), so that it is not checked again.
bool SettleFolders(RunOptions& o, Refusal& refusal) {
    bool have_write_dir = true;
    if (o.data_dir) {
        o.read_dir = *o.data_dir;
        int error = 0;
        switch (Look(o.read_dir, error)) {
            case Found::kFolder: break;
            case Found::kOther:
                refusal.Add(kUsage, Format(_("data directory '%s' is not a directory"), o.read_dir.c_str()));
                break;
            default: refusal.Add(kUsage, Format(_("data directory '%s' not found"), o.read_dir.c_str())); break;
        }
        if (refusal.Refused() && !o.save_dir) have_write_dir = false;
    } else {
        o.read_dir = DefaultDataFolder();
        if (o.read_dir.empty()) {
            const std::vector<std::string> tried = DataFolderCandidates(ExecutablePath());
            refusal.Add(kFailedStart,
                        tried.empty()
                            ? std::string(_("cannot tell where the program is, so where its data files are: "
                                            "give --data DIR"))
                            : Format(_("data folder %s is missing or unreadable (and so is %s); give one with "
                                       "--data DIR"),
                                     tried[0].c_str(), tried[1].c_str()));
        }
    }
    if (o.save_dir) {
        o.write_dir = *o.save_dir;
    } else if (o.data_dir) {
        o.write_dir = *o.data_dir;
    } else {
        o.write_dir = DefaultUserFolder();
        if (o.write_dir.empty()) {
            refusal.Add(kFailedStart, Format(_("no folder to write FACE.DAT to: %s (or give --save-dir DIR)"),
                                             DefaultNoUserFolderReason().c_str()));
            return false;
        }
    }
    return have_write_dir;
}

void LoadScript(RunOptions& o, Refusal& refusal) {
    std::string text, error;
    // A file of that name is the file, whatever its name looks like.
    std::error_code no_file;
    if (!o.mouse_path.empty() && LooksLikeShareLink(o.mouse_path) && !std::filesystem::exists(o.mouse_path, no_file)) {
        // A link is read whole before the play; one that is cut or damaged
        // plays nothing.
        if (!DecodeShareLink(o.mouse_path, text, error))
            refusal.Add(kUsage, Format(_("session link refused: %s"), error.c_str()));
        else if (!ParseMouseScript(text, o.script, error))
            refusal.Add(kUsage, Format(_("session link refused: its script's %s"), error.c_str()));
        else if (o.script.empty())
            refusal.Add(kUsage, _("session link refused: its script has no pointer lines"));
    } else if (!o.mouse_path.empty()) {
        if (!ReadWhole(o.mouse_path, text, error))
            refusal.Add(kUsage, Format(_("cannot read mouse script '%s': %s"), o.mouse_path.c_str(), error.c_str()));
        else if (!ParseMouseScript(text, o.script, error))
            refusal.Add(kUsage, Format(_("mouse script '%s' %s"), o.mouse_path.c_str(), error.c_str()));
        // Played, an empty script would only leave the run waiting for the
        // overrun guard.
        else if (o.script.empty())
            refusal.Add(kUsage, Format(_("mouse script '%s' has no pointer lines (DELAY_MS X Y BUTTONS), only blank "
                                         "lines or comments"),
                                       o.mouse_path.c_str()));
    } else if (o.demo) {
        if (!ParseMouseScript(DemoSessionScript(), o.script, error) || o.script.empty())
            refusal.Add(kFailedStart, Format(_("the built-in session is broken: %s"), error.c_str()));
    }
}

}  // namespace

Refusal PrepareRunFiles(RunOptions& o) {
    Refusal refusal;
    const bool have_write_dir = SettleFolders(o, refusal);
    LoadScript(o, refusal);

    // The folders that may be missing, to be made once the run can go.
    bool make_snap_dir = false, make_write_dir = false;
    int error = 0;
    if (!o.snap_dir.empty()) {
        std::string why;
        switch (Look(o.snap_dir, error)) {
            case Found::kFolder:
                if (!(why = FolderTakesNoFiles(o.snap_dir)).empty())
                    refusal.Add(kUsage,
                                Format(_("cannot write snapshots in '%s': %s"), o.snap_dir.c_str(), why.c_str()));
                break;
            case Found::kMissing:
                make_snap_dir = true;
                if (!(why = FolderCannotBeMade(o.snap_dir)).empty())
                    refusal.Add(kUsage, SnapFolderRefused(o.snap_dir, why));
                break;
            case Found::kOther: refusal.Add(kUsage, SnapFolderRefused(o.snap_dir, Reason(ENOTDIR))); break;
            case Found::kUnreachable: refusal.Add(kUsage, SnapFolderRefused(o.snap_dir, Reason(error))); break;
        }
    }

    // A trace or a recording may go into the snapshot folder that is still
    // to be made ("--snap out --trace out/trace"): it is tried once that
    // folder is.
    struct OutputFile {
        const std::string& path;
        const char* what;
        bool waits_for_snap_dir = false;
    };
    OutputFile outputs[] = {
        {o.trace_path, N_("trace")}, {o.record_path, N_("recording")}, {o.save_session_path, N_("session")}};
    for (OutputFile& out : outputs) {
        if (out.path.empty()) continue;
        out.waits_for_snap_dir = make_snap_dir && Look(ParentFolder(out.path), error) == Found::kMissing &&
                                 MadeWith(ParentFolder(out.path), o.snap_dir);
        if (out.waits_for_snap_dir) continue;
        const std::string why = FileCannotBeWritten(out.path);
        if (!why.empty()) refusal.Add(kUsage, OutputRefused(out.what, out.path, why));
    }

    // Board 1 writes FACE.DAT well into a session: a folder that cannot
    // take it is found before the user starts, not after.
    if (have_write_dir) {
        std::string why;
        const Found found = Look(o.write_dir, error);
        if (found == Found::kFolder) {
            if (!(why = FolderTakesNoFiles(o.write_dir)).empty())
                refusal.Add(kFailedStart,
                            Format(_("cannot write FACE.DAT in '%s': %s"), o.write_dir.c_str(), why.c_str()));
        } else if (found == Found::kMissing && (o.save_dir || !o.data_dir)) {
            // The user's own folder and a --save-dir one are made, never a
            // --data one: a mistyped data folder is said, not made.
            make_write_dir = true;
            if (!(why = FolderCannotBeMade(o.write_dir)).empty())
                refusal.Add(kFailedStart, FolderRefused(o.write_dir, why));
        } else {
            refusal.Add(kFailedStart, FolderRefused(o.write_dir, Reason(found == Found::kOther ? ENOTDIR : error)));
        }
    }
    if (refusal.Refused()) return refusal;

    std::error_code ec;
    if (make_snap_dir) {
        fs::create_directories(o.snap_dir, ec);
        if (ec) refusal.Add(kUsage, SnapFolderRefused(o.snap_dir, ec.message()));
    }
    for (const OutputFile& out : outputs) {
        if (!out.waits_for_snap_dir || ec) continue;
        const std::string why = FileCannotBeWritten(out.path);
        if (!why.empty()) refusal.Add(kUsage, OutputRefused(out.what, out.path, why));
    }
    std::string made_error;
    if (make_write_dir && !refusal.Refused() && !MakeFolder(o.write_dir, made_error))
        refusal.Add(kFailedStart, made_error);
    return refusal;
}

}  // namespace host

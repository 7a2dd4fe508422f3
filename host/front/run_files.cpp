#include "host/front/run_files.h"

#include <fcntl.h>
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
#include "host/ending/output_file.h"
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

// False, with the reason for errno value `number` in error.
bool Fail(int number, std::string& error) {
    error = Reason(number);
    return false;
}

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

// Whether a file can be made in an existing folder; why not in error.
// Asking the permissions is not enough (root, read-only mounts, network
// folders): a file is made there and removed.
bool FolderTakesFiles(const std::string& folder, std::string& error) {
    const std::string probe = (fs::path(folder) / (".mk3-write-test." + std::to_string(::getpid()))).string();
    std::FILE* f = std::fopen(probe.c_str(), "wb");
    if (!f) return Fail(errno, error);
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

// Whether a missing folder could be made, making nothing: the nearest
// folder above it that is there must take new ones. Why not in error.
bool FolderCanBeMade(const std::string& folder, std::string& error) {
    fs::path above = fs::path(folder).lexically_normal();
    if (!above.has_filename()) above = above.parent_path();  // "snap/"
    for (;;) {
        above = above.parent_path();
        const std::string at = above.empty() ? "." : above.string();
        int found_error = 0;
        switch (Look(at, found_error)) {
            case Found::kFolder: return ::access(at.c_str(), W_OK | X_OK) == 0 || Fail(errno, error);
            case Found::kOther: return Fail(ENOTDIR, error);
            case Found::kUnreachable: return Fail(found_error, error);
            case Found::kMissing:
                if (above.empty() || above == above.root_path()) return Fail(ENOENT, error);
                break;
        }
    }
}

std::string ParentFolder(const std::string& path) {
    const fs::path parent = fs::path(path).parent_path();
    return parent.empty() ? "." : parent.string();
}

// Whether an output could be written at path (host/ending/output_file.h),
// leaving it as it was: a device or a FIFO, written through, is asked
// (opening it could stop a pipe's reader); a file, or a missing one, is
// written beside itself and renamed, so its folder must take a new file.
// Why not in error.
bool FileCanBeWritten(const std::string& path, std::string& error) {
    int found_error = 0;
    switch (Look(path, found_error)) {
        case Found::kFolder: return Fail(EISDIR, error);
        case Found::kOther:
            // A file that may not be written is not replaced either.
            if (::access(path.c_str(), W_OK) != 0) return Fail(errno, error);
            if (WrittenThrough(path)) return true;
            break;
        case Found::kUnreachable: return Fail(found_error, error);
        case Found::kMissing: break;
    }
    const std::string target = OutputTarget(path);
    if (target.empty()) return Fail(errno, error);
    const std::string folder = ParentFolder(target);
    int folder_error = 0;
    switch (Look(folder, folder_error)) {
        case Found::kFolder: return FolderTakesFiles(folder, error);
        case Found::kOther: return Fail(ENOTDIR, error);
        default: return Fail(folder_error, error);
    }
}

// Whether making `made` (and the folders above it) makes `folder`.
bool MadeWith(const std::string& folder, const std::string& made) {
    std::error_code ec;
    const fs::path a = fs::absolute(folder, ec).lexically_normal(), b = fs::absolute(made, ec).lexically_normal();
    const fs::path rest = b.lexically_relative(a);
    return !ec && !rest.empty() && *rest.begin() != "..";
}

}  // namespace

// A script is read whole, from a regular file no larger than a script can
// sensibly be (kMaxScriptBytes): a FIFO or a device (/dev/zero) would keep
// the run reading, or waiting, for ever.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Fail(errno, error);
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 || Fail(errno, error);
    if (ok && S_ISDIR(st.st_mode)) {
        ok = Fail(EISDIR, error);
    } else if (ok && !S_ISREG(st.st_mode)) {
        error = _("not a regular file");
        ok = false;
    }
    char buffer[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= kMaxScriptBytes) text.append(buffer, n);
    if (ok && n < 0) ok = Fail(errno, error);
    if (ok && text.size() > kMaxScriptBytes) {
        error = Format(_("larger than a script can be (%d MiB)"), static_cast<int>(kMaxScriptBytes >> 20));
        ok = false;
    }
    ::close(fd);
    return ok;
}

namespace {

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
        // Someone else's session makes its FACE.DAT beside the user's,
        // never over it.
        if (o.PlaysScript()) o.write_dir = (fs::path(o.write_dir) / kReplaysFolderName).string();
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
        if (!ReadScriptFile(o.mouse_path, text, error))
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
        text = DemoSessionScript();
        if (!ParseMouseScript(text, o.script, error) || o.script.empty())
            refusal.Add(kFailedStart, Format(_("the built-in session is broken: %s"), error.c_str()));
    }
    if (!o.script.empty()) o.script_text = std::move(text);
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
                if (!FolderTakesFiles(o.snap_dir, why))
                    refusal.Add(kUsage,
                                Format(_("cannot write snapshots in '%s': %s"), o.snap_dir.c_str(), why.c_str()));
                break;
            case Found::kMissing:
                make_snap_dir = true;
                if (!FolderCanBeMade(o.snap_dir, why)) refusal.Add(kUsage, SnapFolderRefused(o.snap_dir, why));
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
        std::string why;
        if (!FileCanBeWritten(out.path, why)) refusal.Add(kUsage, OutputRefused(out.what, out.path, why));
    }

    // Board 1 writes FACE.DAT well into a session: a folder that cannot
    // take it is found before the user starts, not after.
    if (have_write_dir) {
        std::string why;
        const Found found = Look(o.write_dir, error);
        if (found == Found::kFolder) {
            if (!FolderTakesFiles(o.write_dir, why))
                refusal.Add(kFailedStart,
                            Format(_("cannot write FACE.DAT in '%s': %s"), o.write_dir.c_str(), why.c_str()));
        } else if (found == Found::kMissing && (o.save_dir || !o.data_dir)) {
            // The user's own folder and a --save-dir one are made, never a
            // --data one: a mistyped data folder is said, not made.
            make_write_dir = true;
            if (!FolderCanBeMade(o.write_dir, why)) refusal.Add(kFailedStart, FolderRefused(o.write_dir, why));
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
        std::string why;
        if (!FileCanBeWritten(out.path, why)) refusal.Add(kUsage, OutputRefused(out.what, out.path, why));
    }
    std::string made_error;
    if (make_write_dir && !refusal.Refused() && !MakeFolder(o.write_dir, made_error))
        refusal.Add(kFailedStart, made_error);
    return refusal;
}

}  // namespace host

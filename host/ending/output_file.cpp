#include "host/ending/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "host/locale/translate.h"

namespace host {

namespace {

bool Fail(int number, std::string& error) {
    error = std::strerror(number);
    return false;
}

// Which of the program's standard streams st is (written into by the
// program itself, the text screen, so never to be replaced under it), or -1.
int StandardStream(const struct stat& st) {
    for (int fd = 1; fd <= 2; ++fd) {
        struct stat stream;
        if (fstat(fd, &stream) == 0 && stream.st_dev == st.st_dev && stream.st_ino == st.st_ino) return fd;
    }
    return -1;
}

bool ThroughKind(const struct stat& st) { return !S_ISREG(st.st_mode) || StandardStream(st) >= 0; }

}  // namespace

std::string OutputTarget(const std::string& path) {
    struct stat link;
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    // A link to a file still to be made (a link of links is followed one
    // step at a time).
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        if (::lstat(at.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return at;
        const ssize_t n = ::readlink(at.c_str(), resolved, sizeof resolved - 1);
        if (n <= 0) return "";
        resolved[n] = '\0';
        const std::string to = resolved;
        const size_t slash = at.rfind('/');
        at = to[0] == '/' || slash == std::string::npos ? to : at.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return "";
}

bool WrittenThrough(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) && ThroughKind(st);
}

bool OutputFile::Open(const std::string& path, std::string& error) {
    Abandon();
    struct stat st;
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (!exists && errno != ENOENT) return Fail(errno, error);
    if (exists && S_ISDIR(st.st_mode)) return Fail(EISDIR, error);
    if (exists && ThroughKind(st)) {
        // Appended to, so that a stream the program shares with its caller
        // is not written over; a FIFO is opened without waiting for a
        // reader (none is an error), then written to as any file.
        // One of the program's own streams is written through the stream
        // itself, so that the two share their place in a file.
        const int stream = StandardStream(st);
        fd_ = stream >= 0 ? fcntl(stream, F_DUPFD_CLOEXEC, 3)
                          : ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd_ < 0 && errno == ENXIO && S_ISFIFO(st.st_mode)) {
            error = _("nobody reads from the FIFO");
            return false;
        }
        if (fd_ < 0) return Fail(errno, error);
        if (stream < 0) {
            const int flags = fcntl(fd_, F_GETFL);
            if (flags >= 0) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
        }
        through_ = true;
        open_ = true;
        target_ = write_path_ = path;
        return true;
    }
    // A link is followed to the file it names, which is the one replaced.
    target_ = OutputTarget(path);
    if (target_.empty()) return Fail(errno, error);
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;
    for (int n = 1; n <= 100; ++n) {
        write_path_ = target_ + ".part" + (n == 1 ? "" : "-" + std::to_string(n));
        fd_ = ::open(write_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd_ >= 0) break;
        if (errno != EEXIST) return Fail(errno, error);
    }
    if (fd_ < 0) return Fail(EEXIST, error);
    // The file replaced keeps its permissions (the umask took some away).
    if (exists) fchmod(fd_, mode);
    open_ = true;
    through_ = false;
    return true;
}

std::FILE* OutputFile::Stream() {
    if (!stream_ && fd_ >= 0) {
        stream_ = fdopen(fd_, "w");
        if (!stream_) return nullptr;
    }
    return stream_;
}

void OutputFile::ReleaseDescriptor() {
    if (stream_) {
        std::fclose(stream_);
        stream_ = nullptr;
    } else if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = -1;
}

bool OutputFile::Commit(std::string& error) {
    if (!open_) return true;
    int failed = 0;
    if (stream_) {
        if (std::fflush(stream_) != 0) failed = errno;
        if (std::fclose(stream_) != 0 && failed == 0) failed = errno;
        stream_ = nullptr;
    } else if (fd_ >= 0) {
        if (::close(fd_) != 0) failed = errno;
    }
    fd_ = -1;
    if (failed == 0 && !through_ && std::rename(write_path_.c_str(), target_.c_str()) != 0) failed = errno;
    if (failed != 0) {
        Abandon();
        return Fail(failed, error);
    }
    open_ = false;
    return true;
}

void OutputFile::Abandon() {
    if (!open_) return;
    ReleaseDescriptor();
    if (!through_) ::unlink(write_path_.c_str());
    open_ = false;
}

bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error) {
    OutputFile out;
    if (!out.Open(path, error)) return false;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out.Descriptor(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int why = n < 0 ? errno : EIO;
            out.Abandon();
            return Fail(why, error);
        }
        done += static_cast<size_t>(n);
    }
    return out.Commit(error);
}

}  // namespace host

// An output file (the trace, a snapshot, a recording, the kept session)
// put in place whole or not at all, and never in place of what is not a
// file of the run's own making:
//   - a regular file, or a missing one, is written into a temporary file
//     beside it, made exclusively ("NAME.part", or "NAME.part-2" and on
//     when that is there already, never touched), and renamed over it only
//     once it is complete; an output that fails is removed, and the file
//     that was there is left as it was;
//   - a device, a FIFO or a socket, or one of the program's own standard
//     streams (/dev/stdout), is written through, never replaced; a FIFO
//     nobody reads is an output that cannot be opened;
//   - a symbolic link is followed and its target treated by these rules;
//     the link itself stays.
#pragma once
#include <cstdio>
#include <string>

namespace host {

class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile() { Abandon(); }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens path for writing as above; false, with the reason in error
    // (strerror's words), when it cannot.
    bool Open(const std::string& path, std::string& error);
    // The open file's descriptor, -1 when none.
    int Descriptor() const { return fd_; }
    // The open file as a stream (made on the first call; it owns the
    // descriptor from then on).
    std::FILE* Stream();
    // Where the bytes go: the temporary file, or the path itself when it is
    // written through; for a library that opens its file by name, after
    // ReleaseDescriptor.
    const std::string& WritePath() const { return write_path_; }
    // Closes the descriptor and leaves the file to whoever opens WritePath.
    void ReleaseDescriptor();
    // Whether the output is written through rather than replaced.
    bool WrittenThrough() const { return through_; }

    // Completes the output: closes it, checking that every byte was
    // written, and renames the temporary file over the target. False, with
    // the reason, when that fails; the temporary file is then removed.
    bool Commit(std::string& error);
    // Gives the output up: closed, the temporary file removed, the target
    // as it was. Nothing happens once committed or abandoned.
    void Abandon();

private:
    int fd_ = -1;
    std::FILE* stream_ = nullptr;
    bool through_ = false;
    bool open_ = false;
    std::string target_;
    std::string write_path_;
};

// The whole of bytes into path by the rules above; false, with the reason,
// when it cannot be.
bool WriteOutputFile(const std::string& path, const std::string& bytes, std::string& error);

// The file an output at path replaces: path itself, or the file a symbolic
// link there names (made where it points when missing). "" when the link
// cannot be read.
std::string OutputTarget(const std::string& path);

// Whether path is an output of the kind written through: a device, a FIFO,
// a socket or one of the program's standard streams (symbolic links
// followed).
bool WrittenThrough(const std::string& path);

}  // namespace host

// The file channel and block file loads, over the data directory.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/file_names.h"
#include "platform/period_costs.h"
#include "platform/poll_point.h"
#include "platform/program_end.h"
#include "platform/run_events.h"

namespace fs = std::filesystem;

namespace {

struct Channel {
    int16_t mode = 0;  // 0 closed
    std::string name;
    std::string path;            // where it is (or, for a new file, will be): for messages
    std::vector<uint8_t> bytes;  // the whole file, for reading
    size_t position = 0;
    // Writing goes to a temporary file beside the target, renamed over it
    // when the channel is closed, so an interrupted run never leaves a
    // half-written file behind.
    std::FILE* out = nullptr;
    std::string out_temp;
    std::string out_final;
};

Channel channel;

const char* ModeName(int16_t mode) {
    switch (mode) {
        case ForInput: return "input";
        case ForOutput: return "output";
        case ForBytes: return "bytes";
    }
    return "?";
}

// The largest file the program reads: its largest data file is a sixteenth
// of it. A larger one, or one that is no regular file (a FIFO, /dev/zero),
// is not one of its files, and is not read at all: it could fill the
// memory or keep the run waiting for ever.
constexpr size_t kMaxFileBytes = 1u << 20;

enum class Read { kWhole, kMissing, kNotAFile, kTooLarge };

Read ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Read::kMissing;
    struct stat st;
    Read result = Read::kWhole;
    if (::fstat(fd, &st) != 0) {
        result = Read::kMissing;
    } else if (!S_ISREG(st.st_mode)) {
        result = Read::kNotAFile;
    } else {
        bytes.clear();
        uint8_t buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && bytes.size() <= kMaxFileBytes)
            bytes.insert(bytes.end(), buffer, buffer + n);
        if (n < 0)
            result = Read::kMissing;
        else if (bytes.size() > kMaxFileBytes)
            result = Read::kTooLarge;
    }
    ::close(fd);
    return result;
}

// Reads the file at path, found by name; a fatal error when it cannot be.
void ReadProgramFile(const std::string& path, std::vector<uint8_t>& bytes) {
    switch (ReadWholeFile(path, bytes)) {
        case Read::kWhole: return;
        case Read::kMissing: FatalError("File not found", "File not found: " + path);
        case Read::kNotAFile: FatalError("Not a regular file", "Not a regular file: " + path);
        case Read::kTooLarge:
            FatalError("File too large",
                       "File too large: " + path + " (more than " + std::to_string(kMaxFileBytes >> 20) + " MiB)");
    }
}

// The screen names the file as the program did; standard error names its
// path, for whoever is to find it.
[[noreturn]] void FileError(const std::string& before, const std::string& after = "") {
    FatalError(before + channel.name + after, before + channel.path + after);
}

[[noreturn]] void WriteFailed(const std::string& what) {
    const std::string reason = std::strerror(errno);
    platform::AbandonOutput();
    FileError("Cannot " + what + " ", ": " + reason);
}

[[noreturn]] void BlockFileError(const std::string& name, const std::string& path, const std::string& before,
                                 const std::string& after) {
    FatalError(before + name + after, before + path + after);
}

// The path a data file that is not there would have: in the folder the
// data files are read from.
std::string MissingDataPath(const std::string& name) { return (fs::path(platform::ReadFolder()) / name).string(); }

void RequireMode(int16_t mode) {
    if (channel.mode != mode) FatalError("Bad file mode");
}

bool AtEnd() { return channel.position >= channel.bytes.size(); }

// Next byte with the zero bytes dropped, or -1 at the end of the file.
int Peek() {
    while (!AtEnd() && channel.bytes[channel.position] == 0) ++channel.position;
    return AtEnd() ? -1 : channel.bytes[channel.position];
}

int Take() {
    int c = Peek();
    if (c >= 0) ++channel.position;
    return c;
}

// A line end is CR or CR LF; the CR has been taken already.
void TakeRestOfLineEnd() {
    if (Peek() == '\n') Take();
}

}  // namespace

namespace platform {

void AbandonOutput() {
    if (!channel.out) return;
    std::fclose(channel.out);
    channel.out = nullptr;
    std::remove(channel.out_temp.c_str());
    channel.mode = 0;
}

void ResetFiles() {
    AbandonOutput();
    channel = Channel{};
}

}  // namespace platform

void OpenFile(const std::string& name, int16_t mode) {
    PollPoint();
    if (channel.mode != 0) FatalError("File already open");
    channel = Channel{};
    channel.name = name;
    if (mode == ForInput || mode == ForBytes) {
        const std::string path = platform::FindDataFile(name);
        channel.path = path.empty() ? MissingDataPath(name) : path;
        if (path.empty()) FatalError("File not found", "File not found: " + channel.path);
        ReadProgramFile(path, channel.bytes);
    } else if (mode == ForOutput) {
        const std::string path = platform::OutputFilePath(name);
        if (path.empty()) FatalError("Bad file name: " + name);
        channel.path = path;
        channel.out_final = path;
        channel.out_temp = path + ".tmp" + std::to_string(::getpid());
        channel.out = std::fopen(channel.out_temp.c_str(), "wb");
        if (!channel.out) WriteFailed("create");
    } else {
        FatalError("Bad file mode");
    }
    channel.mode = mode;
    // The channel holds the whole file, but the period runtime read it as
    // the items were asked for: the bytes are charged by the reads.
    platform::ChargePeriod(platform::PeriodOp::kFileOpen);
    platform::Trace("open " + name + " " + ModeName(mode));
}

void CloseFile() {
    PollPoint();
    if (channel.mode == 0) return;
    if (channel.out) {
        const bool ok = std::fflush(channel.out) == 0 && ::fsync(fileno(channel.out)) == 0;
        if (!ok) WriteFailed("write");
        std::fclose(channel.out);
        channel.out = nullptr;
        if (std::rename(channel.out_temp.c_str(), channel.out_final.c_str()) != 0) {
            const std::string reason = std::strerror(errno);
            std::remove(channel.out_temp.c_str());
            channel.mode = 0;
            FileError("Cannot write ", ": " + reason);
        }
        if (platform::RunEvents* events = platform::CurrentRunEvents()) events->OutputCommitted(channel.out_final);
    }
    channel = Channel{};
    platform::Trace("close");
}

int32_t FileLength() {
    PollPoint();
    if (channel.mode == 0) FatalError("Bad file mode");
    if (channel.out) return static_cast<int32_t>(std::ftell(channel.out));
    return static_cast<int32_t>(std::min<size_t>(channel.bytes.size(), INT32_MAX));
}

void ReadBytes(std::vector<uint8_t>& target, int32_t count) {
    PollPoint();
    RequireMode(ForBytes);
    if (count < 0) count = 0;
    if (target.size() < static_cast<size_t>(count)) target.resize(count);
    // The bytes past the end read as 0, as they did; a file cut short is
    // worth a word to whoever looks.
    if (static_cast<size_t>(count) > channel.bytes.size())
        std::fprintf(stderr, "mk3: warning: %s holds %zu bytes, fewer than the %d read from it; the rest reads as 0\n",
                     channel.path.c_str(), channel.bytes.size(), count);
    platform::ChargePeriod(platform::PeriodOp::kFileLoad, static_cast<uint64_t>(count));
    for (int32_t i = 0; i < count; ++i)
        target[i] = static_cast<size_t>(i) < channel.bytes.size() ? channel.bytes[i] : 0;
}

namespace {
// Charges an item read by the bytes it took from the file, on every way out.
struct ItemCharge {
    platform::PeriodOp op;
    size_t start = channel.position;
    ~ItemCharge() { platform::ChargePeriod(op, channel.position - start); }
};
}  // namespace

std::string ReadTextItem() {
    PollPoint();
    RequireMode(ForInput);
    const ItemCharge charge{platform::PeriodOp::kTextItem};
    int c = Peek();
    while (c == ' ' || c == '\t' || c == '\n') {
        Take();
        c = Peek();
    }
    if (c < 0) FatalError("Input past end of file", "Input past end of file: " + channel.path);
    std::string item;
    if (c == '"') {
        Take();
        for (c = Take(); c >= 0 && c != '"'; c = Take()) item.push_back(static_cast<char>(c));
        // Whatever follows the closing quote, up to the item's end, is dropped.
        for (c = Take(); c >= 0 && c != ',' && c != '\r'; c = Take()) {}
        if (c == '\r') TakeRestOfLineEnd();
        return item;
    }
    for (c = Take(); c >= 0 && c != ',' && c != '\r'; c = Take()) item.push_back(static_cast<char>(c));
    if (c == '\r') TakeRestOfLineEnd();
    while (!item.empty() && item.back() == ' ') item.pop_back();
    return item;
}

int16_t ReadIntItem() {
    PollPoint();
    RequireMode(ForInput);
    const ItemCharge charge{platform::PeriodOp::kNumberItem};
    int c = Peek();
    while (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
        Take();
        c = Peek();
    }
    if (c < 0) FatalError("Input past end of file", "Input past end of file: " + channel.path);
    std::string text;
    for (c = Peek(); c >= 0 && c != ' ' && c != ',' && c != '\r' && c != '\n'; c = Peek()) {
        text.push_back(static_cast<char>(c));
        Take();
    }
    while (Peek() == ' ') Take();
    c = Peek();
    if (c == ',') {
        Take();
    } else if (c == '\r') {
        Take();
        TakeRestOfLineEnd();
    } else if (c == '\n') {
        Take();
    }
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) FileError("Not a number in ", ": \"" + text + "\"");
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') FileError("Not a number in ", ": \"" + text + "\"");
        value = value * 10 + (text[i] - '0');
        if (value > 32768) break;
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) FileError("Number out of range in ", ": " + text);
    return static_cast<int16_t>(value);
}

void WriteIntLine(int16_t n) {
    PollPoint();
    RequireMode(ForOutput);
    const int value = n;
    const std::string line = (value < 0 ? "-" : " ") + std::to_string(value < 0 ? -value : value) + " \r\n";
    platform::ChargePeriod(platform::PeriodOp::kFileWrite, line.size());
    if (std::fwrite(line.data(), 1, line.size(), channel.out) != line.size()) WriteFailed("write");
}

void LoadBlockFile(const std::string& name, std::span<int16_t> target) {
    PollPoint();
    std::vector<uint8_t> bytes;
    const std::string path = platform::FindDataFile(name);
    if (path.empty()) FatalError("File not found", "File not found: " + MissingDataPath(name));
    ReadProgramFile(path, bytes);
    platform::ChargePeriod(platform::PeriodOp::kFileLoad, bytes.size());
    if (bytes.size() < 7) BlockFileError(name, path, "Broken block file ", ": shorter than its header");
    const size_t length = bytes[5] | (bytes[6] << 8);
    if (7 + length > bytes.size())
        BlockFileError(name, path, "Broken block file ",
                       ": " + std::to_string(bytes.size() - 7) + " data bytes, header says " + std::to_string(length));
    if (length > 2 * target.size())
        BlockFileError(name, path, "Block file ",
                       " holds " + std::to_string(length) + " bytes, more than the " +
                           std::to_string(2 * target.size()) + " of its store");
    for (size_t k = 0; k < length; ++k) {
        uint16_t word = static_cast<uint16_t>(target[k / 2]);
        if (k & 1)
            word = static_cast<uint16_t>((word & 0x00FF) | (bytes[7 + k] << 8));
        else
            word = static_cast<uint16_t>((word & 0xFF00) | bytes[7 + k]);
        target[k / 2] = static_cast<int16_t>(word);
    }
}

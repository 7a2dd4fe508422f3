// Keeps the session a run plays as a pointer script that replays it
// headless (mk3 --headless --mouse FILE) to the same FACE.DAT through the
// same scenes.
//
// What decides a session is the sequence of pointer states the program's
// reads were given: the pointer is all of the user that the program sees,
// and nothing else it does (the one-second ticks, the waits on the clock)
// reads the pointer. A replay must hand every read the same state, and it
// hands out states by the moment of its own virtual clock. That clock is
// moved by the program's waits and queries, the ticks included, and the
// ticks fall where the virtual clock passes whole seconds: no reading of
// the live run's clocks says where a headless run's reads will fall.
//
// So the reads are counted during the play, and at the end a headless twin
// of the program, forked before the play began (a process whose program has
// not run yet), plays them back by count on the headless clock and notes
// the moment of each read that saw a change. A script line at each such
// moment, in whole milliseconds rounded down, hands every read of the
// replay what the live read got: two reads are at least a millisecond
// apart on that clock, so the rounded moment still falls after the read
// before.
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "host/backends/mouse_script.h"
#include "host/display/display_backend.h"
#include "platform/backend.h"

namespace host {

// A stretch of reads that all found the pointer in one state.
struct ReadRun {
    int16_t x = 0;
    int16_t y = 0;
    int16_t buttons = 0;
    uint64_t count = 0;
};

// Adds one read to runs.
void NoteRead(std::vector<ReadRun>& runs, const platform::PointerState& state);

// A decorator that notes every read of the pointer in runs.
std::unique_ptr<platform::Backend> CreateReadLog(std::unique_ptr<platform::Backend> inner, std::vector<ReadRun>* runs);

// Plays runs back by count through program on a headless stack reading
// its data from read_dir and writing into write_dir, and returns the
// moments at which the state changed; the play stops when the runs are
// used up. It runs the program: in a process (or a test) where the
// program's own tables are fresh.
std::vector<ScriptedPointer> TimeReads(const std::vector<ReadRun>& runs, void (*program)(), const std::string& read_dir,
                                       const std::string& write_dir);

// What each read of the pointer is given when script plays headless
// through program: the reads that a display then plays back by count
// (CreateReadsPlayback) to the same session, whatever its own clock does.
std::vector<ReadRun> ReadsOfScript(const std::vector<ScriptedPointer>& script, void (*program)(),
                                   const std::string& read_dir, const std::string& write_dir);

// A decorator that hands the program's reads the runs' states by count and,
// once they are used up, the wrapped backend's own pointer.
// The display, when given, is told where the played pointer is (it draws
// the arrow there, and rests briefly for the next read, as for a script).
std::unique_ptr<platform::Backend> CreateReadsPlayback(std::unique_ptr<platform::Backend> inner,
                                                       std::vector<ReadRun> runs, DisplayBackend* display = nullptr);

// The pointer script of the moments, with a comment that says what it is.
std::string SessionScriptText(const std::vector<ScriptedPointer>& moments);

// The name of the session a window's run keeps beside FACE.DAT, and of
// the reads a page keeps there for its twin to time.
inline constexpr const char* kLastSessionName = "last-session.txt";
inline constexpr const char* kLastReadsName = "last-session.reads";

// The kept sessions, in a folder of that name beside FACE.DAT: every
// session the user played live and finished (board 1 done), each as
// STEM.txt (its script, its date in a comment) and, when it reached the
// finale, STEM.png (its face), STEM being mk3-session-YYYYMMDD-HHMMSS of
// its end. The newest kHistoryLength are kept, the oldest dropped first.
inline constexpr const char* kHistoryFolderName = "sessions";
inline constexpr size_t kHistoryLength = 100;

// A stem for a session that ended at the local time `when` that no file in
// folder has yet ("...-2", "...-3" after one of the same second).
std::string HistoryStem(const std::string& folder, std::time_t when);

// The script text with a line that dates it, after its first comment.
std::string DatedSessionText(const std::string& script, std::time_t when);

// Removes the oldest sessions of folder (by their stems, which sort by
// date) so that at most keep are left; a file of another name is left.
void PruneHistory(const std::string& folder, size_t keep);

// The runs as bytes, to hand to another copy of the program (the twin, the
// page's copy of itself), and back: each run's words one after the other,
// least significant byte first, so that no padding goes along.
std::string ReadsToBytes(const std::vector<ReadRun>& runs);
std::vector<ReadRun> ReadsFromBytes(const std::string& bytes);

// Writes text to path whole, through a file beside it renamed into place,
// so that a session kept before is never left half overwritten.
bool WriteSessionFile(const std::string& path, const std::string& text, std::string& error);

// The twin process and the log it is given at the end.
class SessionKeeper {
public:
    // Forks the twin; nullptr (said on stderr) when the system cannot. To be
    // called before the run starts a thread or draws anything.
    static std::unique_ptr<SessionKeeper> Start(void (*program)(), const std::string& read_dir);
    ~SessionKeeper();
    SessionKeeper(const SessionKeeper&) = delete;
    SessionKeeper& operator=(const SessionKeeper&) = delete;

    // Where the run's reads go; the keeper must outlive the decorator.
    std::unique_ptr<platform::Backend> Watch(std::unique_ptr<platform::Backend> inner);
    // Hands the reads to the twin and waits for the script. Returns false
    // with error when the twin did not give one.
    bool Finish(std::string& script, std::string& error);
    // How many times the run read the pointer.
    uint64_t ReadCount() const;
    // Whether a twin times the reads; without one (the browser) the reads
    // are handed over as they are, ReadsBytes() (ReadsToBytes), for a fresh
    // copy of the program to time (ReadsFromBytes, TimeReads).
    bool HasTwin() const;
    std::string ReadsBytes() const;

private:
    SessionKeeper() = default;
    pid_t twin_ = -1;
    int to_twin_ = -1;
    int from_twin_ = -1;
    std::vector<ReadRun> runs_;
};

}  // namespace host

// Everything a run needs of the file system, found and checked in one step
// before the play, so that a run that cannot keep what it makes is refused
// before the user has started rather than found out half-way:
//   - its folders: the data files' (--data, or the one beside the program)
//     and the one FACE.DAT, the screenshots and the recordings go to
//     (--save-dir, made when missing; else --data again; else the user's
//     own folder, made when missing);
//   - the pointer script, read from --mouse's file (or the built-in
//     session of --demo);
//   - every output it was asked for: the snapshot folder, the trace file
//     (which may go into the snapshot folder) and the folder for FACE.DAT,
//     each able to take its files.
// ValidateOptions, before it, looks at the options' values alone.
#pragma once
#include <string>
#include <vector>

#include "host/ending/exit_status.h"
#include "host/front/options.h"

namespace host {

// What stands in the way of a run: one line for each thing that fails.
struct Refusal {
    // kUsage when any line is about a file or folder the command line
    // names (the command line is what to change first), else kFailedStart.
    ExitStatus status = kNormalEnd;
    std::vector<std::string> lines;

    void Add(ExitStatus why, std::string line);
    bool Refused() const { return !lines.empty(); }
};

// Settles read_dir, write_dir and script in options and checks the rest.
// Nothing is made or left behind for a run that is refused: a missing
// snapshot folder or user's folder is only found able to be made, and is
// made once nothing else stands in the way (a trace that goes into a
// snapshot folder still to be made is tried once it is).
Refusal PrepareRunFiles(RunOptions& options);

// Reads a pointer script's file whole, as --mouse does: a regular file no
// larger than kMaxScriptBytes. False with error when it cannot.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Says the refusal on standard error, "mk3: LINE" for each line, then for a
// usage error where the options are explained. Returns its status.
int Refuse(const Refusal& refusal);

}  // namespace host

// Looking up data file names in the data directory.
#pragma once
#include <string>

namespace platform {

// The path of the ordinary file in the data directory whose name matches
// without regard to letter case, or "" when there is none. Names that hold
// a path separator or "..", or are empty, never match.
std::string FindDataFile(const std::string& name);
// The path under which a new file of that name is created, or "" when the
// name is not a plain file name.
std::string NewDataFilePath(const std::string& name);

// Discards a file that is being written and not yet closed.
void AbandonOutput();

}  // namespace platform

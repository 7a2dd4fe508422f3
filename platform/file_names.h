// Where the program's files are: the folder its data files are read from
// and the folder the files it writes go to (the same folder unless the
// host says otherwise). Names are looked up without regard to letter case.
#pragma once
#include <string>

namespace platform {

void SetDataFolders(const std::string& read_folder, const std::string& write_folder);
const std::string& ReadFolder();
const std::string& WriteFolder();

// The path of the ordinary file whose name matches without regard to
// letter case, or "" when there is none: a file the program wrote (in the
// write folder) first, then a data file. Names that hold a path separator
// or "..", or are empty, never match.
std::string FindDataFile(const std::string& name);
// The path under which a file of that name is written: the matching file
// of the write folder, or a new one there; "" when the name is not a plain
// file name.
std::string OutputFilePath(const std::string& name);

}  // namespace platform

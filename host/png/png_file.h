// An encoded PNG into its file, for both writers of png_io.h (libpng's and
// the stored one): nothing half-written is left behind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace host::png {

// Writes the bytes to path; on failure removes what was written and says
// why in err.
bool WritePngFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& err);

}  // namespace host::png

// The settings file's reader. The input is the text of an mk3.conf: what
// it says of the lines it ignores must be a few warnings at most (five and
// a count), each a short line with no control byte of the file in it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/front/settings_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> warnings;
    host::ParseSettings(text, "mk3.conf", warnings);
    if (warnings.size() > 6) fuzz_support::Finding("more than five warnings and a count");
    for (const std::string& warning : warnings)
        if (!fuzz_support::ShortAndPlain(warning)) fuzz_support::Finding("a warning not short and escaped: " + warning);
    return 0;
}

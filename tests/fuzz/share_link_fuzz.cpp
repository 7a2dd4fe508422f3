// The session-link decoder. The input is a link; a link it accepts must
// give no more text than the cap, and one it refuses must give none and
// say why. A script it gives is encoded again and must come back whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "host/backends/share_link.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string link(reinterpret_cast<const char*>(data), size);
    std::string script, error;
    if (!host::DecodeShareLink(link, script, error)) {
        if (!script.empty()) fuzz_support::Finding("a refused link gave text");
        if (error.empty()) fuzz_support::Finding("a refusal that says nothing");
        return 0;
    }
    if (script.size() > host::kShareLinkMaxText) fuzz_support::Finding("a link inflated past the cap");
    std::string again;
    if (!host::DecodeShareLink(host::EncodeShareLink(script), again, error) || again != script)
        fuzz_support::Finding("a script does not come back from its own link");
    return 0;
}

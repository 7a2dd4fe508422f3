// The pointer-script parser. The input is a script;
// a script it accepts must give moments that never go back, end within
// the hour a script may run, and pointer values inside the screen; one it
// refuses must say which line, in a short line with no control byte.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host/backends/mouse_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<host::ScriptedPointer> script;
    std::string error;
    if (!host::ParseMouseScript(text, script, error)) {
        if (error.rfind("line ", 0) != 0) fuzz_support::Finding("refusal that names no line: " + error);
        if (!fuzz_support::ShortAndPlain(error)) fuzz_support::Finding("refusal not short and escaped: " + error);
        return 0;
    }
    uint64_t last = 0;
    for (const host::ScriptedPointer& p : script) {
        if (p.at_us < last) fuzz_support::Finding("script moments go back");
        if (p.x < 0 || p.x > 639 || p.y < 0 || p.y > 479 || p.buttons < 0 || p.buttons > 7)
            fuzz_support::Finding("script value out of range");
        last = p.at_us;
    }
    if (last > host::kMaxScriptLengthMs * 1000) fuzz_support::Finding("a script runs past its hour");
    return 0;
}

// The text-item and number-item readers. The input is a data file read as
// the program reads its text files: item after item until the end of the
// file, which the readers meet with a fatal error. The file is read three
// times: text items only, number items only, and the two in turn.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/files.h"

namespace {

const char* const kName = "FUZZ.DAT";

enum class Pattern { Texts, Numbers, Alternating };

// Every read that returns takes at least one byte of the file, so a file of
// n bytes ends after at most n items; more is a reader that stands still.
void ReadToEnd(Pattern pattern, size_t size) {
    OpenFile(kName, ForInput);
    for (size_t items = 0;; ++items) {
        if (items > size) fuzz_support::Finding("an item reader made no progress");
        const bool text = pattern == Pattern::Texts || (pattern == Pattern::Alternating && items % 2 == 0);
        if (text)
            ReadTextItem();
        else
            ReadIntItem();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_support::StartInput();
    fuzz_support::WriteDataFile(kName, data, size);
    for (Pattern pattern : {Pattern::Texts, Pattern::Numbers, Pattern::Alternating}) {
        fuzz_support::StartInput();
        // The loop only ends with a fatal error: the end of the file at the
        // latest.
        if (fuzz_support::Run([&] { ReadToEnd(pattern, size); }))
            fuzz_support::Finding("reading items ended without an error");
    }
    return 0;
}

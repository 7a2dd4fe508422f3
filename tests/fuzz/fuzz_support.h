// The common ground of the fuzz targets: the program's routines run
// in-process on the headless backend, over a data folder in a temporary
// directory, and a fatal error comes back to the target as the exception it
// unwinds with instead of ending the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/program_end.h"

namespace fuzz_support {

// Whether a message is one line of at most 200 bytes with no control byte
// in it: what a refusal may say of someone else's text.
bool ShortAndPlain(const std::string& message);

// Once per process: the temporary data folder and the headless backend. Every call after the first only puts the
// program back in its starting state for the next input: no file open, graphics mode, a clear screen.
void StartInput();

// Writes the fuzzed bytes as a file in the data folder.
void WriteDataFile(const std::string& name, const uint8_t* data, size_t size);

// Ends the process with a report the fuzzer counts as a finding.
[[noreturn]] void Finding(const std::string& what);

// Prints the message of a fatal error on standard error when the variable
// MK3_FUZZ_VERBOSE is set, to see what a given input does.
void NoteFatal(const std::string& message);

// Runs one routine of the program. True when it returned normally, false
// when it stopped with a fatal error; the fatal message must be one clear
// line, which is checked here.
template <typename Routine>
bool Run(Routine routine) {
    try {
        routine();
        return true;
    } catch (const platform::RunEnd& fatal) {
        if (fatal.status != 1) Finding("an end other than a fatal error: status " + std::to_string(fatal.status));
        if (fatal.message.empty()) Finding("fatal error without a message");
        if (fatal.message.find_first_of("\r\n") != std::string::npos)
            Finding("fatal error message of more than one line: " + fatal.message);
        NoteFatal(fatal.message);
        return false;
    }
}

}  // namespace fuzz_support

// Helpers for tests that drive the program's routines in-process on the
// headless backend, and for tests that run the mk3 program itself.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/backends/headless_backend.h"
#include "host/backends/mouse_script.h"
#include "host/front/backend_stack.h"
#include "host/front/options.h"
#include "platform/program_end.h"

namespace testing_support {

// Starts a fresh run in this process: nothing of an earlier one carries
// over, the data directory is a new temporary folder, the backends are
// built by host::BuildBackend as for a headless run of these options (with
// no deadline unless extras set one), and the screen is in graphics mode
// (or text mode). Returns the data directory.
std::string StartRun(host::RunOptions options, host::StackExtras extras = {}, bool graphics = true);

// StartRun of an unpaced headless run with these settings; with a script,
// a pointer replay over the backend plays it.
std::string StartHeadless(bool graphics = true, host::HeadlessSettings settings = {},
                          std::vector<host::ScriptedPointer> script = {});

// The fixture of the tests that drive the program in this process: each
// test begins on a fresh headless run (StartHeadless()), and every folder
// made by MakeTempDir during the test is removed after it.
class InProcessRun : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The data directory of the test.
std::string DataDir();

// Writes a file into the data directory.
void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes);
void WriteDataFile(const std::string& name, const std::string& bytes);
std::vector<uint8_t> ReadDataFile(const std::string& name);

// A fresh, empty temporary directory, removed after the test (by
// InProcessRun) or else when the test program ends.
std::string MakeTempDir();

// Removes every folder MakeTempDir has made so far.
void RemoveTempDirs();

struct RunResult {
    int status = -1;
    std::string out;  // standard output
    std::string err;  // standard error
};
// Runs build/mk3 with the arguments (shell-quoted here) and waits for it.
RunResult RunMk3(const std::vector<std::string>& args);

// "--mouse FILE" of a script that leaves the pointer where a headless run
// has it without one (at rest in the corner): for the runs that end before
// any board reads a click, or that test the overrun guard itself.
std::vector<std::string> RestingPointer();

// Runs routine in-process; how it ended: nullopt when it returned, else the
// end it unwound with (EndProgram, FatalError).
std::optional<platform::RunEnd> EndOf(const std::function<void()>& routine);

// The message of the fatal error that routine stopped with, or a note of
// how it ended otherwise.
std::string FatalMessageOf(const std::function<void()>& routine);

// Records the trace of what follows in path, as --trace does, until
// StopTrace, which puts it in place.
bool StartTrace(const std::string& path);
void StopTrace();

// For EXPECT_PRED2: whether text holds part.
bool Holds(const std::string& text, const std::string& part);

std::string ReadFile(const std::string& path);

// The "- " lines of the list in docs/manual.md under the line that
// starts with heading, as written.
std::vector<std::string> ManualList(const std::string& heading);

}  // namespace testing_support

namespace testing_support {

// An indexed 640 x 480 snapshot: pixel indices and the 16 palette colours.
struct Snapshot {
    std::vector<uint8_t> pixels;  // y * 640 + x
    std::vector<std::array<uint8_t, 3>> palette;
    int At(int x, int y) const { return pixels[y * 640 + x]; }
};
bool ReadSnapshot(const std::string& path, Snapshot& out);

// A copy of the built data folder in a fresh temporary directory (without
// any FACE.DAT), so a run can write there freely.
std::string CopyOfData();

// The lines of a trace with their times cut off, from the first line that
// is exactly `from` up to, not including, the first line `to` after it.
std::vector<std::string> TraceBetween(const std::string& trace_path, const std::string& from, const std::string& to);

}  // namespace testing_support

// Expects the statements to stop with a fatal error whose message holds
// the text.
#define EXPECT_FATAL(text, ...) \
    EXPECT_PRED2(testing_support::Holds, testing_support::FatalMessageOf([&] { __VA_ARGS__; }), text)

/*
 * Sets up the program's platform layer inside the test process, or runs the built program through
 * a shell, and reads back what either leaves. StartRun resets the platform, points its data
 * folders at a new temporary folder and installs a headless backend; the data file helpers ask the
 * platform for that folder, so they come after it. MakeTempDir notes its folders in one list,
 * which RemoveTempDirs empties after each fixture test and once more when the test program ends. A
 * recorder from StartTrace is handed to each later StartRun until StopTrace detaches it.
 */
#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/capture/run_capture.h"
#include "host/png/png_io.h"
#include "platform/backend.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/poll_point.h"
#include "platform/reset.h"
#include "platform/run_events.h"
#include "platform/screen_state.h"

namespace fs = std::filesystem;

namespace testing_support {

namespace {
// The trace a test has started; it goes on over the tests' fresh starts.
std::unique_ptr<host::RunCapture> trace_recorder;

// The folders MakeTempDir has made and not yet removed.
std::vector<std::string>& TempDirs() {
    // Built at the first call, so the list does not depend on the order in which static objects
    // are initialised.
    static std::vector<std::string> dirs;
    return dirs;
}

// What a test leaves without the fixture goes when the test program ends.
class RemoveTempDirsAtTheEnd final : public ::testing::Environment {
public:
    void TearDown() override { RemoveTempDirs(); }
};
// The variable exists only to make the registration happen before main runs the tests. GoogleTest
// owns the environment object and deletes it.
const ::testing::Environment* const remove_at_the_end = ::testing::AddGlobalTestEnvironment(new RemoveTempDirsAtTheEnd);
}  // namespace

std::string MakeTempDir() {
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
    // string. A failure gives the caller an empty path, which is not noted for removal.
    std::string pattern = (fs::temp_directory_path() / "mk3-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    if (!made) return std::string();
    TempDirs().push_back(made);
    return made;
}

void RemoveTempDirs() {
    for (const std::string& dir : TempDirs()) {
        std::error_code ec;
        // A folder that is already gone counts as removed: remove_all returns 0 for it without an
        // error. This happens with the folders RunMk3 deletes itself but leaves in the list.
        if (fs::remove_all(dir, ec) != static_cast<std::uintmax_t>(-1) && !ec) continue;
        // A test that made a folder read-only to see it refused: its
        // folders are opened up again to be emptied.
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
        // The walk yields a folder before it goes into it, so opening the folder's permissions in
        // the loop body lets the next increment enter it.
        for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_directory(ec)) fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(dir, ec);
    }
    TempDirs().clear();
}

std::string StartRun(host::RunOptions options, host::StackExtras extras, bool graphics) {
    // Nothing of an earlier test carries over: no open file, no poll hook,
    // the pointer hidden.
    platform::ResetPlatform();
    platform::SetRunEvents(trace_recorder.get());
    const std::string dir = MakeTempDir();
    platform::SetDataFolders(dir, dir);
    options.headless = true;
    options.data_dir = dir;
    // A deadline of 0 counts as not set and becomes the largest value; a test that wants a
    // deadline passes a nonzero one.
    if (!extras.headless_deadline_us) extras.headless_deadline_us = UINT64_MAX;
    host::InstallBackendStack(host::BuildBackend(options, nullptr, extras));
    SetScreenMode(graphics ? GraphicsMode : TextMode);
    return dir;
}

std::string StartHeadless(bool graphics, host::HeadlessSettings settings, std::vector<host::ScriptedPointer> script) {
    host::RunOptions options;
    options.speed = host::Speed::kUnpaced;
    options.headless_settings = settings;
    options.script = std::move(script);
    return StartRun(std::move(options), {}, graphics);
}

void InProcessRun::SetUp() { StartHeadless(); }

void InProcessRun::TearDown() { RemoveTempDirs(); }

std::string DataDir() { return platform::ReadFolder(); }

void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(fs::path(DataDir()) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteDataFile(const std::string& name, const std::string& bytes) {
    WriteDataFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// A file that can't be opened gives the same empty string as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> ManualList(const std::string& heading) {
    std::istringstream manual(ReadFile(MK3_SOURCE_DIR "/docs/manual.md"));
    std::vector<std::string> listed;
    bool in_list = false;
    for (std::string line; std::getline(manual, line);) {
        if (line.rfind(heading, 0) == 0) {
            in_list = true;
        } else if (in_list && line.rfind("- ", 0) == 0) {
            // Blank or other lines between the heading and the first bullet are skipped, since the
            // list ends only once something has been collected.
            listed.push_back(line);
        } else if (!listed.empty()) {
            // A bullet wrapped onto a second line also ends the list here, as that line lacks the
            // leading "- ".
            break;
        }
    }
    return listed;
}

std::vector<uint8_t> ReadDataFile(const std::string& name) {
    std::string s = ReadFile((fs::path(DataDir()) / name).string());
    return std::vector<uint8_t>(s.begin(), s.end());
}

namespace {
// Within single quotes the shell takes everything literally except the quote itself, so that one
// is closed, escaped and reopened: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

std::vector<std::string> RestingPointer() {
    const std::string path = MakeTempDir() + "/resting.mouse";
    std::ofstream(path) << "0 0 0 0\n";
    return {"--mouse", path};
}

RunResult RunMk3(const std::vector<std::string>& args) {
    const std::string dir = MakeTempDir();
    // The window program's settings and message box stay out of the tests:
    // nothing read from or written to the user's own configuration.
    std::string command = "MK3_NO_MESSAGE_BOX=1 XDG_CONFIG_HOME=" + Quote(dir + "/config") + " " + Quote(MK3_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    // Empty standard input makes a read end at once instead of waiting on the terminal.
    command += " </dev/null >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err");
    const int raw = std::system(command.c_str());
    RunResult result;
    // -1 marks anything but a normal exit, a failure to start the shell included.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(dir + "/out");
    result.err = ReadFile(dir + "/err");
    fs::remove_all(dir);
    return result;
}

// Gives the RunEnd the routine threw, or nothing if it returned. After a plain return its changes
// to the platform stay in place, and other exceptions pass through.
std::optional<platform::RunEnd> EndOf(const std::function<void()>& routine) {
    // The routine runs as if in a program of its own: whatever its end
    // leaves (a message on the text screen, a file open, the poll points
    // stopped) is undone for what the test does next; the poll points
    // start afresh, without the routine's hook or scene.
    const platform::ScreenState screen = platform::Screen();
    try {
        routine();
    } catch (const platform::RunEnd& end) {
        platform::Screen() = screen;
        platform::ResetFiles();
        platform::ResetPollPoints();
        return end;
    }
    return std::nullopt;
}

// The texts in brackets stand in for a message, so a comparison with the expected one fails and
// shows why: an end with status 0 gives "(ended with status 0)".
std::string FatalMessageOf(const std::function<void()>& routine) {
    const std::optional<platform::RunEnd> end = EndOf(routine);
    if (!end) return "(returned without an error)";
    if (end->status != 1) return "(ended with status " + std::to_string(end->status) + ")";
    return end->message;
}

bool StartTrace(const std::string& path) {
    trace_recorder = std::make_unique<host::RunCapture>(host::CaptureSettings{path, "", {}, nullptr, {}});
    std::string error;
    if (!trace_recorder->Open(error)) return false;
    platform::SetRunEvents(trace_recorder.get());
    return true;
}

void StopTrace() {
    // Detached before the recorder is destroyed, so the platform keeps no pointer to it. Without a
    // running trace the call does no harm.
    platform::SetRunEvents(nullptr);
    if (trace_recorder) trace_recorder->CloseTrace();
    trace_recorder.reset();
}

bool Holds(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool ReadSnapshot(const std::string& path, Snapshot& out) {
    host::png::IndexedImage image;
    std::string error;
    if (!host::png::ReadIndexedPng(path, image, error) || image.width != 640 || image.height != 480) return false;
    out.pixels = image.pixels;
    // The palette has 16 entries whatever the file holds: a shorter one is filled up with black, a
    // longer one cut. The caller's snapshot is untouched when the read or the 640 x 480 check
    // fails.
    out.palette.assign(16, {0, 0, 0});
    for (size_t i = 0; i < 16 && i < image.palette.size(); ++i) out.palette[i] = image.palette[i];
    return true;
}

std::string CopyOfData() {
    const std::string dir = MakeTempDir();
    for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
        // Subfolders are left out as well as FACE.DAT, so the copy is flat.
        if (entry.is_regular_file() && name != "FACE.DAT") fs::copy_file(entry.path(), fs::path(dir) / name);
    }
    return dir;
}

std::vector<std::string> TraceBetween(const std::string& trace_path, const std::string& from, const std::string& to) {
    std::istringstream lines(ReadFile(trace_path));
    std::vector<std::string> out;
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        // The event is what follows the first space: "12 open a" gives "open a". In a line without
        // a space, npos + 1 wraps to 0 and the whole line is taken.
        const std::string event = line.substr(line.find(' ') + 1);
        if (!inside) {
            inside = event == from;
            continue;
        }
        // Neither boundary event is returned, and only the first stretch is read. If the closing
        // event never comes, the result runs to the end of the trace.
        if (event == to) break;
        out.push_back(event);
    }
    return out;
}

}  // namespace testing_support

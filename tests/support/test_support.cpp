#include "support/test_support.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/program_hooks.h"
#include "platform/run_config.h"

namespace fs = std::filesystem;

namespace platform {
void ResetMouseForTests();
}

namespace testing_support {

std::string MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "mk3-test-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    return made ? std::string(made) : std::string();
}

std::string StartHeadless(bool graphics, platform::HeadlessSettings settings) {
    platform::Config() = platform::RunConfig{};
    platform::Config().data_dir = MakeTempDir();
    platform::Config().headless = true;
    platform::InstallBackend(platform::CreateHeadlessBackend(settings));
    // Nothing of an earlier test carries over: no open file, no poll hook,
    // the pointer hidden.
    platform::AbandonOutput();
    CloseFile();
    SetPollHook(nullptr);
    platform::ResetMouseForTests();
    SetScreenMode(graphics ? GraphicsMode : TextMode);
    return platform::Config().data_dir;
}

void WriteDataFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(fs::path(platform::Config().data_dir) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void WriteDataFile(const std::string& name, const std::string& bytes) {
    WriteDataFile(name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<uint8_t> ReadDataFile(const std::string& name) {
    std::string s = ReadFile((fs::path(platform::Config().data_dir) / name).string());
    return std::vector<uint8_t>(s.begin(), s.end());
}

namespace {
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}
}  // namespace

RunResult RunMk3(const std::vector<std::string>& args) {
    const std::string dir = MakeTempDir();
    std::string command = Quote(MK3_BINARY);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " </dev/null >" + Quote(dir + "/out") + " 2>" + Quote(dir + "/err");
    const int raw = std::system(command.c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFile(dir + "/out");
    result.err = ReadFile(dir + "/err");
    fs::remove_all(dir);
    return result;
}

}  // namespace testing_support

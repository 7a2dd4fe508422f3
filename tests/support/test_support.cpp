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

#include <png.h>

namespace testing_support {

bool ReadSnapshot(const std::string& path, Snapshot& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    if (image.width != 640 || image.height != 480 || !(image.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGB_COLORMAP;
    out.pixels.assign(640 * 480, 0);
    std::vector<uint8_t> colormap(3 * 256);
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, colormap.data())) return false;
    out.palette.assign(16, {0, 0, 0});
    for (unsigned i = 0; i < 16 && i < image.colormap_entries; ++i)
        out.palette[i] = {colormap[3 * i], colormap[3 * i + 1], colormap[3 * i + 2]};
    return true;
}

std::string CopyOfData() {
    const std::string dir = MakeTempDir();
    for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR)) {
        const std::string name = entry.path().filename().string();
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
        const std::string event = line.substr(line.find(' ') + 1);
        if (!inside) {
            inside = event == from;
            continue;
        }
        if (event == to) break;
        out.push_back(event);
    }
    return out;
}

}  // namespace testing_support

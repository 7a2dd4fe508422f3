// Where the program finds its data files and puts what it writes when no
// --data folder is given, as the pure rules and as the program runs them.
#include "host/front/user_folders.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::MakeTempDir;
using testing_support::RunMk3;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using UserFolders = testing_support::InProcessRun;

TEST_F(UserFolders, DataFoldersAreBesideTheExecutable) {
    using List = std::vector<std::string>;
    EXPECT_EQ(host::DataFolderCandidates("/usr/games/mk3"), (List{"/usr/share/games/mk3", "/usr/games/data"}));
    // A prefix moved elsewhere, and a path with dots in it.
    EXPECT_EQ(host::DataFolderCandidates("/opt/x/games/../games/mk3"),
              (List{"/opt/x/share/games/mk3", "/opt/x/games/data"}));
    EXPECT_EQ(host::DataFolderCandidates("/home/me/mk3/build/mk3"),
              (List{"/home/me/mk3/share/games/mk3", "/home/me/mk3/build/data"}));
    EXPECT_TRUE(host::DataFolderCandidates("").empty());
    EXPECT_TRUE(host::DataFolderCandidates("build/mk3").empty());
}

TEST_F(UserFolders, WrittenFilesGoWhereTheXdgBaseDirectoriesSay) {
    const struct {
        const char* xdg;
        const char* home;
        const char* folder;
        const char* why_none = "";  // what the refusal and the help say when there is none
    } cases[] = {
        {nullptr, "/home/me", "/home/me/.local/share/mk3"},
        {"", "/home/me", "/home/me/.local/share/mk3"},
        {"/data/me/", "/home/me", "/data/me/mk3"},
        {"relative/dir", "/home/me", "/home/me/.local/share/mk3"},  // ignored, as it must be
        {"/x", nullptr, "/x/mk3"},
        {nullptr, nullptr, "", "HOME is not set"},
        {nullptr, "", "", "HOME is not set"},
        {nullptr, "not/absolute", "", "HOME is not an absolute path"},
        {"relative/dir", ".", "", "HOME is not an absolute path"},
    };
    for (const auto& c : cases) {
        const std::string folder = host::UserFolder(c.xdg, c.home);
        EXPECT_EQ(folder, c.folder) << (c.xdg ? c.xdg : "(unset)") << " " << (c.home ? c.home : "(unset)");
        if (folder.empty()) {
            EXPECT_EQ(host::NoUserFolderReason(c.home), c.why_none) << (c.home ? c.home : "(unset)");
        }
    }
}

TEST_F(UserFolders, FoldersAreFoundAndMade) {
    const fs::path dir = MakeTempDir();
    fs::create_directory(dir / "data");
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(host::FirstReadableFolder({(dir / "none").string(), (dir / "file").string(), (dir / "data").string()}),
              (dir / "data").string());
    EXPECT_EQ(host::FirstReadableFolder({(dir / "none").string()}), "");

    std::string error;
    const fs::path made = dir / "home" / ".local" / "share" / "mk3";
    ASSERT_TRUE(host::MakeFolder(made.string(), error)) << error;
    EXPECT_TRUE(fs::is_directory(made));
    // Personal data: what is made is the user's alone.
    for (const fs::path& p : {made, made.parent_path()})
        EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_all) << p;
    EXPECT_TRUE(host::MakeFolder(made.string(), error)) << "an existing folder is fine";
    EXPECT_FALSE(host::MakeFolder((dir / "file" / "mk3").string(), error));
    EXPECT_NE(error.find((dir / "file" / "mk3").string()), std::string::npos) << error;
    fs::remove_all(dir);
}

// Sets an environment variable for one scope (nullptr unsets it).
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// The build's own program, started from an unrelated folder: its data
// files from data/ beside it, FACE.DAT into the user's folder, nothing
// into the start folder or among the data files.
TEST_F(UserFolders, TheProgramWritesIntoTheUserFolderOnly) {
    const fs::path dir = MakeTempDir();
    const fs::path start = dir / "start";
    fs::create_directory(start);
    const fs::path data = fs::path(MK3_BINARY).parent_path() / "data";
    const auto data_face = data / "FACE.DAT";
    const auto data_face_time = fs::exists(data_face) ? fs::last_write_time(data_face) : fs::file_time_type::min();
    const fs::path old_cwd = fs::current_path();
    fs::current_path(start);
    const std::string home_folder = (dir / "home").string();
    ScopedEnv home("HOME", home_folder.c_str());
    const std::string xdg_home = (dir / "xdg").string();
    const struct {
        const char* xdg;
        fs::path folder;
    } cases[] = {{nullptr, dir / "home/.local/share/mk3"}, {xdg_home.c_str(), dir / "xdg/mk3"}};
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        // The demo is nobody's own session: it writes beside the user's files.
        auto r = RunMk3({"--headless", "--demo"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(fs::is_regular_file(c.folder / "replays/FACE.DAT")) << c.folder;
        EXPECT_FALSE(fs::exists(c.folder / "FACE.DAT")) << c.folder;
        auto help = RunMk3({"--help"});
        EXPECT_NE(help.out.find("here " + data.lexically_normal().string() + "\n"), std::string::npos) << help.out;
        EXPECT_NE(help.out.find("here " + c.folder.string() + "\n"), std::string::npos) << help.out;
    }
    fs::current_path(old_cwd);
    EXPECT_TRUE(fs::is_empty(start));
    EXPECT_EQ(fs::exists(data_face) ? fs::last_write_time(data_face) : fs::file_time_type::min(), data_face_time);
    fs::remove_all(dir);
}

TEST_F(UserFolders, AProgramWithoutItsDataFilesSaysWhereItLooked) {
    const fs::path dir = MakeTempDir();
    fs::copy_file(MK3_BINARY, dir / "mk3");
    const std::string command = "'" + (dir / "mk3").string() + "' --headless --demo 2>'" + (dir / "err").string() + "'";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw;
    const std::string err = testing_support::ReadFile((dir / "err").string());
    EXPECT_EQ(err, "mk3: data folder " + (dir.parent_path() / "share/games/mk3").string() +
                       " is missing or unreadable (and so is " + (dir / "data").string() +
                       "); give one with --data DIR\n");
    fs::remove_all(dir);
}

}  // namespace

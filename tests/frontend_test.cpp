// The platform front end: options, mouse scripts, the overrun guard, and
// what every end leaves in the terminal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "host/mouse_script.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::RunMk3;

namespace {

TEST(MouseScript, ParsesMomentsAndRejectsMalformedLinesByNumber) {
    std::vector<host::ScriptedPointer> points;
    std::string error;
    ASSERT_TRUE(host::ParseMouseScript("# comment\n\n100 10 20 1\r\n  50 639 479 0\n", points, error));
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0].at_us, 100000u);
    EXPECT_EQ(points[1].at_us, 150000u);
    EXPECT_EQ(points[1].x, 639);

    const std::pair<const char*, const char*> bad[] = {
        {"10 1 2\n", "line 1"},    {"# ok\n10 1 2 3 4\n", "line 2"}, {"10 640 0 0\n", "line 1"},
        {"10 0 -1 0\n", "line 1"}, {"-5 0 0 0\n", "line 1"},         {"10 0 0 8\n", "line 1"},
        {"1 2 3 x\n", "line 1"},
    };
    for (auto [text, where] : bad) {
        EXPECT_FALSE(host::ParseMouseScript(text, points, error)) << text;
        EXPECT_NE(error.find(where), std::string::npos) << error;
    }
}

TEST(FrontEnd, BadCommandLinesAreRefusedBeforeTheRun) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/bad.mouse") << "# fine\n100 5 5 1\n100 five 5 0\n";
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--headless", "--bogus"}, "unknown option '--bogus'"},
        {{"--headless", "--data", dir + "/nowhere"}, "data directory '" + dir + "/nowhere' not found"},
        {{"--headless", "--data", dir + "/bad.mouse"}, "is not a directory"},
        {{"--headless", "--mouse", dir + "/bad.mouse"}, "line 3"},
        {{"--mouse", dir + "/bad.mouse"}, "need --headless"},
        {{"--headless", "--clock", "25:00:00"}, "bad --clock"},
        {{"--headless", "--snap-at", "100"}, "--snap-at needs --snap"},
    };
    for (const Case& c : cases) {
        auto r = RunMk3(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    fs::remove_all(dir);
}

// Before the play, every file and folder the run cannot have is named, one
// line each; the run is refused whole, and the refusal leaves every file as
// it was and makes no folder. XDG_DATA_HOME under a file stands for a
// user's folder that cannot be made.
TEST(FrontEnd, EveryFileARunCannotHaveIsNamedInALineOfItsOwn) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/a-file") << "x";
    std::ofstream(dir + "/old-trace") << "kept\n";
    std::ofstream(dir + "/bad.mouse") << "# fine\n100 5 5 1\n100 five 5 0\n";
    const auto contents = [&dir] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            files[entry.path().string()] = entry.is_regular_file() ? testing_support::ReadFile(entry.path()) : "/";
        return files;
    };
    const auto before = contents();
    const std::string no_user_folder = "mk3: cannot make the folder '" + dir + "/a-file/mk3': Not a directory\n";
    const std::string try_help = "Try 'mk3 --help'.\n";
    const struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--headless", "--demo", "--trace", dir + "/old-trace", "--snap", dir + "/snap"}, 1, no_user_folder},
        {{"--headless", "--demo", "--trace", dir + "/missing/trace", "--snap", dir + "/a-file/snap"},
         2,
         "mk3: cannot make snapshot directory '" + dir + "/a-file/snap': Not a directory\n" +
             "mk3: cannot write trace '" + dir + "/missing/trace': No such file or directory\n" + no_user_folder +
             try_help},
        {{"--headless", "--data", dir + "/nowhere", "--mouse", dir + "/bad.mouse", "--trace", dir, "--snap",
          dir + "/snap"},
         2,
         "mk3: data directory '" + dir + "/nowhere' not found\n" + "mk3: mouse script '" + dir +
             "/bad.mouse' line 3: expected DELAY_MS X Y BUTTONS: 100 five 5 0\n" + "mk3: cannot write trace '" + dir +
             "': Is a directory\n" + try_help},
        {{"--headless", "--data", dir + "/a-file", "--mouse", dir + "/none.mouse"},
         2,
         "mk3: data directory '" + dir + "/a-file' is not a directory\n" + "mk3: cannot read mouse script '" + dir +
             "/none.mouse': No such file or directory\n" + try_help},
    };
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const std::string saved = xdg ? xdg : "";
    setenv("XDG_DATA_HOME", (dir + "/a-file").c_str(), 1);
    for (const Case& c : cases) {
        auto r = RunMk3(c.args);
        EXPECT_EQ(r.status, c.status) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "") << "the program did not start";
        EXPECT_EQ(contents(), before) << c.err;
    }
    if (xdg)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    fs::remove_all(dir);
}

TEST(FrontEnd, HelpAndVersion) {
    auto help = RunMk3({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option :
         {"--data", "--headless", "--mouse", "--trace", "--snap", "--snap-at", "--clock", "--adapter", "--no-mouse",
          "--free-memory", "F11", "Alt+Enter", "F12", "PrintScreen", "Alt+F4"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    auto version = RunMk3({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("mk3 ", 0), 0u);
}

TEST(FrontEnd, ARunThatOutlivesItsScriptIsStoppedNamingWhereItWas) {
    const std::string data = testing_support::CopyOfData();
    auto r = RunMk3({"--headless", "--data", data});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Board1Scene"), std::string::npos) << r.err;
    fs::remove_all(data);
}

TEST(FrontEnd, EveryEndPrintsTheTextScreen) {
    const std::string data = testing_support::CopyOfData();
    fs::remove(fs::path(data) / "LOGO.SPR");
    auto r = RunMk3({"--headless", "--data", data});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("LOGO.SPR not found."), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "mk3: start-up check: LOGO.SPR not found\n");
    EXPECT_NE(r.out.find("MORAVINKA 3 - Let's make our faces with me!"), std::string::npos);
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos);  // no colours when not a terminal
    fs::remove_all(data);
}

}  // namespace

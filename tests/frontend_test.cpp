// The front end: refusals before the run, the run's files and folders, the
// overrun guard, and what every end leaves in the terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::RunMk3;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using FrontEnd = testing_support::InProcessRun;

// Every refusal of the command line: how the program ends and the line it
// says why in, before anything runs.
TEST_F(FrontEnd, BadCommandLinesAreRefusedBeforeTheRun) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/bad.mouse") << "# fine\n100 5 5 1\n100 five 5 0\n";
    std::ofstream(dir + "/good.mouse") << "100 5 5 1\n";
    std::ofstream(dir + "/empty.mouse") << "# nothing but a comment\n\n";
    const struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    } cases[] = {
        {{"--headless", "--bogus"}, 2, "unknown option '--bogus'"},
        {{"--data"}, 2, "option '--data' needs DIR"},
        {{"--headless=yes"}, 2, "option '--headless' takes no value"},
        // An empty value names no file: refused, not taken as the option
        // left out (--adapter's '' is the one that means something).
        {{"--headless", "--demo", "--trace="}, 2, "option '--trace' needs FILE, not an empty value\n"},
        {{"--headless", "--demo", "--record="}, 2, "option '--record' needs FILE, not an empty value"},
        {{"--headless", "--demo", "--snap="}, 2, "option '--snap' needs DIR, not an empty value"},
        {{"--headless", "--demo", "--save-session", ""}, 2, "option '--save-session' needs FILE, not an empty value"},
        {{"--headless", "--demo", "--snap", dir, "--snap-at="}, 2, "option '--snap-at' needs MS[,MS...], not an empty"},
        {{"--headless", "--demo", "--save-dir="}, 2, "option '--save-dir' needs DIR, not an empty value"},
        {{"--headless", "--demo", "--data="}, 2, "option '--data' needs DIR, not an empty value"},
        {{"--headless", "--mouse="}, 2, "option '--mouse' needs FILE|LINK, not an empty value"},
        {{"--headless", "--demo", "--data", dir + "/nowhere"}, 2, "data directory '" + dir + "/nowhere' not found"},
        {{"--headless", "--demo", "--data", dir + "/bad.mouse"}, 2, "is not a directory"},
        // Nothing would move the pointer: the run would wait on board 1.
        {{"--headless"}, 2, "--headless needs --mouse FILE (a pointer script) or --demo"},
        // A near miss names what was meant; a name near none does not guess.
        {{"--fulscreen"}, 2, "unknown option '--fulscreen' (did you mean --fullscreen?)"},
        {{"--headles", "--demo"}, 2, "(did you mean --headless?)"},
        {{"--snap-a", "100"}, 2, "(did you mean --snap-at?)"},
        {{"--savedir", dir}, 2, "(did you mean --save-dir?)"},
        {{"--full"}, 2, "(did you mean --fullscreen?)"},
        {{"--colour"}, 2, "unknown option '--colour'\n"},
        {{"--headless", "--mouse", dir + "/bad.mouse"}, 2, "line 3"},
        {{"--no-mouse"}, 2, "need --headless"},
        // A window plays a script too (a shared session), read as headless.
        {{"--mouse", dir + "/bad.mouse"}, 2, "line 3"},
        {{"--headless", "--demo", "--mouse", dir + "/good.mouse"},
         2,
         "--demo plays its own session; leave out --mouse"},
        {{"--headless", "--clock", "25:00:00"}, 2, "bad --clock"},
        {{"--headless", "--free-memory", "-1"}, 2, "bad --free-memory '-1'"},
        {{"--headless", "--snap-at", "100"}, 2, "--snap-at needs --snap"},
        {{"--headless", "--snap-at", "1,x"}, 2, "bad --snap-at time 'x'"},
        {{"--speed", "fast"}, 2, "bad --speed 'fast'"},
        {{"--headless", "--speed", "original"}, 2, "--speed original needs the window"},
        {{"--headless", "--mouse", dir + "/empty.mouse"},
         2,
         "mouse script '" + dir + "/empty.mouse' has no pointer lines"},
        {{"--headless", "stray"}, 2, "unexpected argument 'stray'"},
        {{"-"}, 2, "unexpected argument '-'"},
        {{"-x"}, 2, "unknown option '-x'"},
        // --help and --version answer alone, like any other mix of options.
        {{"--version", "--bogus"}, 2, "unknown option '--bogus'"},
        {{"--version", "--headless"}, 2, "'--version' goes alone, without other arguments"},
        {{"--headless", "-h"}, 2, "'-h' goes alone, without other arguments"},
        {{"--help", "--help"}, 2, "'--help' goes alone"},
        {{"--headless", "--record", dir + "/run.avi"}, 2, "cannot tell how to record '" + dir + "/run.avi'"},
        {{"--headless", "--record", dir + "/run"}, 2, "give a .gif, .webm or .mp4 name"},
        {{"--record", dir + "/run.gif"}, 2, "--record needs --headless; in the window, Ctrl+F12 records what it shows"},
        {{"--headless", "--record-from", "1000"}, 2, "--record-from and --record-to need --record"},
        {{"--headless", "--record", dir + "/run.gif", "--record-to", "1s"}, 2, "bad --record-to time '1s'"},
        {{"--headless", "--record", dir + "/run.webm", "--record-from", "5000", "--record-to", "4000"},
         2,
         "--record-to 4000 is not after --record-from 5000"},
        {{"--headless", "--demo", "--record", dir + "/missing/run.mp4"},
         2,
         "cannot write recording '" + dir + "/missing/run.mp4': No such file or directory"},
    };
    for (const Case& c : cases) {
        const auto r = RunMk3(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// --mouse takes a file of that name as the file, even one named as a
// link's fragment is ("s=..."); without such a file it is the link.
TEST_F(FrontEnd, AFileNamedLikeALinkIsTheFile) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/s=x") << "100 five 5 0\n";
    const std::filesystem::path old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const auto file = RunMk3({"--headless", "--mouse", "s=x"});
    const auto link = RunMk3({"--headless", "--mouse", "s=y"});
    std::filesystem::current_path(old_cwd);
    EXPECT_EQ(file.status, 2);
    EXPECT_NE(file.err.find("mouse script 's=x' line 1"), std::string::npos) << file.err;
    EXPECT_EQ(link.status, 2);
    EXPECT_NE(link.err.find("session link refused"), std::string::npos) << link.err;
}

// Before the play, every file and folder the run cannot have is named, one
// line each; the run is refused whole, and the refusal leaves every file as
// it was and makes no folder. XDG_DATA_HOME under a file stands for a
// user's folder that cannot be made.
TEST_F(FrontEnd, EveryFileARunCannotHaveIsNamedInALineOfItsOwn) {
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
    // The demo's folder is the replays' one in the user's folder.
    const std::string no_user_folder =
        "mk3: cannot make the folder '" + dir + "/a-file/mk3/replays': Not a directory\n";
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

// --save-dir takes what the run writes apart from the data: FACE.DAT goes
// into it (made when missing), the data folder is only read, and may be
// read-only. A file in its place is refused before the run.
TEST_F(FrontEnd, SavesGoToTheirOwnFolderApartFromTheData) {
    const std::string data = testing_support::CopyOfData();
    fs::remove(fs::path(data) / "FACE.DAT");
    const std::string saves = testing_support::MakeTempDir() + "/made/saves";
    fs::permissions(data, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    auto r = RunMk3({"--headless", "--demo", "--data", data, "--save-dir", saves});
    fs::permissions(data, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_regular_file(saves + "/FACE.DAT"));
    EXPECT_FALSE(fs::exists(fs::path(data) / "FACE.DAT"));

    std::ofstream(saves + "/a-file") << "x";
    r = RunMk3({"--headless", "--demo", "--data", data, "--save-dir", saves + "/a-file"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "mk3: cannot make the folder '" + saves + "/a-file': Not a directory\n");
    fs::remove_all(data);
}

TEST_F(FrontEnd, HelpAndVersion) {
    auto help = RunMk3({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--data", "--save-dir", "--headless", "--mouse", "--trace", "--snap", "--snap-at",
                               "--clock", "--adapter", "--no-mouse", "--free-memory", "--record", "--record-from",
                               "--record-to", "F11", "Alt+Enter", "F12", "PrintScreen", "Alt+F4"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    auto version = RunMk3({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("mk3 ", 0), 0u);
    auto short_help = RunMk3({"-h"});
    EXPECT_EQ(short_help.status, 0);
    EXPECT_EQ(short_help.out, help.out);
}

TEST_F(FrontEnd, ARunThatOutlivesItsScriptIsStoppedNamingWhereItWas) {
    const std::string data = testing_support::CopyOfData();
    std::vector<std::string> args = {"--headless", "--data", data};
    for (const std::string& a : testing_support::RestingPointer()) args.push_back(a);
    auto r = RunMk3(args);
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Board1Scene"), std::string::npos) << r.err;
    fs::remove_all(data);
}

TEST_F(FrontEnd, EveryEndPrintsTheTextScreen) {
    const std::string data = testing_support::CopyOfData();
    fs::remove(fs::path(data) / "LOGO.SPR");
    std::vector<std::string> args = {"--headless", "--data", data};
    for (const std::string& a : testing_support::RestingPointer()) args.push_back(a);
    auto r = RunMk3(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("LOGO.SPR not found."), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "mk3: start-up check: LOGO.SPR not found in " + data + "\n");
    EXPECT_NE(r.out.find("MORAVINKA 3 - Let's make our faces with me!"), std::string::npos);
    EXPECT_EQ(r.out.find("\x1b["), std::string::npos);  // no colours when not a terminal
    fs::remove_all(data);
}

// A headless run sent an end signal while a board waits ends as a window's
// does: with 128 + the signal, the trace's exit line and the text screen.
TEST_F(FrontEnd, EndSignalsEndAHeadlessRunWithItsClosingSteps) {
    const std::string data = testing_support::CopyOfData();
    // The script's one line comes nearly an hour in, the longest a script
    // may run: board 1 waits for it far longer than the test takes.
    std::ofstream(data + "/late.mouse") << "3590000 320 240 0\n";
    const std::pair<int, int> cases[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    for (const auto& [sig, status] : cases) {
        SCOPED_TRACE(strsignal(sig));
        const std::string trace = data + "/trace.txt";
        const std::string out = data + "/out.txt";
        fs::remove(trace);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> args = {MK3_BINARY, "--headless",         "--data",  data,
                                         "--mouse",  data + "/late.mouse", "--trace", trace};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, MK3_BINARY, &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);

        // The signal goes once the run is in board 1. Until the run's end
        // the trace is written beside its name, and only then put in place.
        const auto started = std::chrono::steady_clock::now();
        while (!testing_support::Holds(testing_support::ReadFile(trace + ".part"), " scene Board1Scene\n") &&
               std::chrono::steady_clock::now() - started < std::chrono::seconds(30))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        kill(pid, sig);
        int raw = 0;
        while (waitpid(pid, &raw, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() - started > std::chrono::seconds(40)) {
                kill(pid, SIGKILL);
                waitpid(pid, &raw, 0);
                ADD_FAILURE() << "the run did not end on the signal";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(WIFEXITED(raw)) << "ended by the signal itself, not by the program";
        EXPECT_EQ(WEXITSTATUS(raw), status);
        EXPECT_PRED2(testing_support::Holds, testing_support::ReadFile(out), "All files existed.");
        const std::string lines = testing_support::ReadFile(trace);
        const std::string last = lines.substr(lines.rfind('\n', lines.size() - 2) + 1);
        EXPECT_EQ(last.substr(last.find(' ') + 1), "exit " + std::to_string(status) + "\n");
    }
    fs::remove_all(data);
}

// A mouse script that is a FIFO nobody writes once held the run in its
// opening for good, where only a signal ended it: it is now refused at
// once, without waiting on it, as anything not a regular file is.
TEST_F(FrontEnd, AFifoGivenAsTheMouseScriptIsRefusedWithoutWaiting) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string fifo = dir + "/script.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::vector<std::string> args = {MK3_BINARY, "--headless", "--mouse", fifo};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, MK3_BINARY, nullptr, nullptr, argv.data(), environ), 0);
    const auto started = std::chrono::steady_clock::now();
    int raw = 0;
    while (waitpid(pid, &raw, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() - started > std::chrono::seconds(10)) {
            kill(pid, SIGKILL);
            waitpid(pid, &raw, 0);
            ADD_FAILURE() << "the run waited on the FIFO";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
    fs::remove_all(dir);
}

}  // namespace

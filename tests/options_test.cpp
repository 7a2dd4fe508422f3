// The option table: --help and the parser from one table, validation
// apart from the run's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/front/options.h"
#include "host/front/run_files.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using Options = testing_support::InProcessRun;

// Every option --help names is one the parser takes, and the other way round.
TEST_F(Options, HelpAndParsingComeFromOneTable) {
    std::istringstream help(host::HelpText());
    int options = 0;
    for (std::string line; std::getline(help, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        // "  [-X, ]NAME ARGUMENT", padded to a column, then the help text;
        // the short name is the long one's.
        std::istringstream words(line.substr(2, 26));
        std::string name, argument;
        words >> name;
        if (name.size() == 3 && name.back() == ',') {
            host::RunOptions o;
            std::string error;
            EXPECT_TRUE(host::ParseOptions({name.substr(0, 2)}, o, error)) << line << ": " << error;
            words >> name;
        }
        words >> argument;
        std::vector<std::string> args = {name};
        if (!argument.empty())
            args.push_back(name == "--speed"   ? "instant"
                           : name == "--scale" ? "integer"
                           : name == "--clock" ? "10:00:00"
                                               : "1");
        host::RunOptions o;
        std::string error;
        EXPECT_TRUE(host::ParseOptions(args, o, error)) << line << ": " << error;
        EXPECT_EQ(error, "") << "set only on failure";
        ++options;
    }
    EXPECT_GE(options, 14);
    host::RunOptions o;
    std::string error;
    EXPECT_FALSE(host::ParseOptions({"--not-in-the-table"}, o, error));
    EXPECT_NE(error, "");
}

// -h is --help, and the --snap-at moments are taken in time order. (What
// the parser refuses is in the front end's table of refusals,
// tests/frontend_test.cpp.)
TEST_F(Options, ShortHelpAndMomentsInOrder) {
    host::RunOptions o;
    std::string error;
    ASSERT_TRUE(host::ParseOptions({"-h"}, o, error)) << error;
    EXPECT_EQ(o.request, host::Request::kHelp);
    ASSERT_TRUE(host::ParseOptions({"--snap-at=300,100"}, o = {}, error)) << error;
    EXPECT_EQ(o.snap_at_us, (std::vector<uint64_t>{100000, 300000}));
}

// Every line of --help fits 80 columns but the one of a long folder, and a
// long help text goes on under its own column.
TEST_F(Options, HelpLinesFitEightyColumns) {
    std::istringstream help(host::HelpText());
    for (std::string line; std::getline(help, line);) {
        if (line.find(" here /") != std::string::npos) continue;
        EXPECT_LE(line.size(), 80u) << line;
    }
    EXPECT_EQ(host::FitHelpLines("  --x A   one two three four\n", 20), "  --x A   one two\n          three four\n");
    EXPECT_EQ(host::FitHelpLines("  prose that runs on\n\n", 12), "  prose that\n  runs on\n\n");
    EXPECT_EQ(host::FitHelpLines("  here /a/very/long/path\n", 10), "  here\n  /a/very/long/path\n");
}

// Validation weighs the values alone; the files and folders named, and the
// pointer script, are the one step's before the play.
TEST_F(Options, ValidationLooksAtNoFileAndTheRunsFilesAreSettledBeforeThePlay) {
    const std::string dir = testing_support::MakeTempDir();
    host::RunOptions o;
    std::string error;
    // The trace may go into the snapshot folder the run makes.
    ASSERT_TRUE(host::ParseOptions(
        {"--headless", "--demo", "--data", dir + "/nowhere", "--snap", dir + "/snap", "--trace", dir + "/snap/t"}, o,
        error))
        << error;
    ASSERT_TRUE(host::ValidateOptions(o, error)) << error;
    EXPECT_EQ(o.speed, host::Speed::kUnpaced);
    EXPECT_TRUE(o.script.empty());
    EXPECT_FALSE(fs::exists(dir + "/snap"));

    o.data_dir = dir;
    const host::Refusal refusal = host::PrepareRunFiles(o);
    EXPECT_FALSE(refusal.Refused()) << refusal.lines.front();
    EXPECT_EQ(o.read_dir, dir);
    EXPECT_EQ(o.write_dir, dir);
    EXPECT_FALSE(o.script.empty());
    EXPECT_TRUE(fs::is_directory(dir + "/snap"));
    EXPECT_FALSE(fs::exists(dir + "/snap/t")) << "the run writes it, not the check";
    fs::remove_all(dir);
}

}  // namespace

// The next session keeps the run's settings, not the session it played nor
// the outputs of this run alone; an option's value goes with its option,
// whatever it looks like.
TEST(AnotherSession, KeepsTheSettingsAndDropsTheSessionAndTheOutputs) {
    using Args = std::vector<std::string>;
    const struct {
        Args args;
        std::string mouse;
        Args next;
    } cases[] = {
        {{"--data", "d", "--demo", "--scale=integer"}, "", {"--data", "d", "--scale=integer"}},
        {{"--mouse", "s.txt", "--fullscreen", "--trace", "t"}, "#s=abc", {"--fullscreen", "--mouse", "#s=abc"}},
        {{"--mouse=s.txt", "--save-dir", "--demo", "--snap", "x", "--snap-at", "5"}, "", {"--save-dir", "--demo"}},
        {{"--save-session", "k.txt", "--captions"}, "/tmp/a b.txt", {"--captions", "--mouse", "/tmp/a b.txt"}},
    };
    for (const auto& c : cases) EXPECT_EQ(host::ArgumentsForAnotherSession(c.args, c.mouse), c.next);
}

// The window's kept settings: the file's lines as read, the command line
// over the file, and the file written whole.
#include "host/front/settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "support/test_support.h"

namespace fs = std::filesystem;
using host::KeptSettings;
using host::ScaleMode;
using host::Speed;

namespace {

TEST(SettingsFile, PathFollowsTheXdgBaseDirectories) {
    EXPECT_EQ(host::SettingsPath("/x/conf", "/home/me"), "/x/conf/mk3/mk3.conf");
    // A relative XDG_CONFIG_HOME is ignored, as the base directories say.
    EXPECT_EQ(host::SettingsPath("conf", "/home/me"), "/home/me/.config/mk3/mk3.conf");
    EXPECT_EQ(host::SettingsPath(nullptr, "/home/me"), "/home/me/.config/mk3/mk3.conf");
    EXPECT_EQ(host::SettingsPath(nullptr, ""), "");
}

TEST(SettingsFile, BadLinesAreIgnoredWithAWarningNamingThem) {
    const std::string text =
        "# a comment\n"
        "\n"
        "  fullscreen=yes  \n"
        "scale = sideways\n"
        "colour = blue\n"
        "speed = unpaced\r\n"
        "just words\n"
        "scale = integer\n"
        "speed = Unpaced\n";
    std::vector<std::string> warnings;
    const KeptSettings read = host::ParseSettings(text, "/c/mk3.conf", warnings);
    EXPECT_EQ(read, (KeptSettings{true, ScaleMode::kInteger, Speed::kUnpaced}));
    // A known key with a bad value is said as such, with the good values; a
    // line that is no KEY = VALUE at all is not quoted, since it may be any
    // other file's (a settings file linked to /etc/shadow by mistake).
    EXPECT_EQ(warnings,
              (std::vector<std::string>{"/c/mk3.conf:4: ignored, bad value for scale, want fit or integer: 'scale = "
                                        "sideways'",
                                        "/c/mk3.conf:5: ignored, not a setting: 'colour = blue'",
                                        "/c/mk3.conf:7: ignored, not a setting",
                                        "/c/mk3.conf:9: ignored, bad value for speed, want original or unpaced: "
                                        "'speed = Unpaced'"}));
    // What is written reads back the same, with no warning.
    warnings.clear();
    EXPECT_EQ(host::ParseSettings(host::FormatSettings(read), "f", warnings), read);
    EXPECT_TRUE(warnings.empty());
}

// A file of many bad lines is said in five warnings and a count, each
// line quoted short and escaped.
TEST(SettingsFile, ManyBadLinesAreSaidInAFewWarnings) {
    std::string text = "colour = \x1b]0;title\x07" + std::string(100, 'x') + "\n";
    for (int i = 0; i < 200000; ++i) text += "no\n";
    std::vector<std::string> warnings;
    host::ParseSettings(text, "f", warnings);
    ASSERT_EQ(warnings.size(), 6u);
    EXPECT_EQ(warnings[0], "f:1: ignored, not a setting: 'colour = \\x1b]0;title\\x07" + std::string(15, 'x') + "...'");
    EXPECT_EQ(warnings[5], "f: 199996 more lines ignored");
}

// A settings file that is no regular file (a FIFO nobody writes, /dev/zero)
// or is larger than one can be is ignored whole, without a wait.
TEST(SettingsFile, OnlyASmallRegularFileIsRead) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string fifo = dir + "/fifo.conf", big = dir + "/big.conf", zero = dir + "/zero.conf";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", zero);
    std::ofstream(big) << "fullscreen = yes\n" << std::string(100000, '#') << "\n";
    for (const std::string& path : {fifo, zero, big}) EXPECT_EQ(host::ReadSettingsFile(path), KeptSettings{}) << path;
    std::ofstream(dir + "/good.conf") << "fullscreen = yes\n";
    EXPECT_EQ(host::ReadSettingsFile(dir + "/good.conf").fullscreen, true);
}

// The file's scale and speed take the words the command line takes, the
// old name "instant" too, and each value is written by its one name.
TEST(SettingsFile, ScaleAndSpeedTakeTheCommandLinesWords) {
    struct Case {
        const char* key;
        const char* word;
        const char* written;  // "" for a word refused
    };
    const Case cases[] = {
        {"speed", "original", "original"},
        {"speed", "unpaced", "unpaced"},
        {"speed", "instant", "unpaced"},
        {"speed", "Unpaced", ""},
        {"speed", "fit", ""},
        {"scale", "fit", "fit"},
        {"scale", "integer", "integer"},
        {"scale", "instant", ""},
    };
    for (const Case& c : cases) {
        const std::string key = c.key;
        const bool taken = *c.written != '\0';
        host::RunOptions given;
        std::string error;
        EXPECT_EQ(host::ParseOptions({"--" + key, c.word}, given, error), taken) << key << " " << c.word;
        std::vector<std::string> warnings;
        const KeptSettings read = host::ParseSettings(key + " = " + c.word + "\n", "f", warnings);
        EXPECT_EQ(warnings.empty(), taken) << key << " " << c.word;
        if (!taken) continue;
        host::RunOptions from_file;
        host::MergeSettings(read, from_file);
        EXPECT_EQ(from_file.speed, given.speed) << key << " " << c.word;
        EXPECT_EQ(from_file.scale, given.scale) << key << " " << c.word;
        EXPECT_NE(host::FormatSettings(read).find("\n" + key + " = " + c.written + "\n"), std::string::npos)
            << key << " " << c.word;
    }
}

TEST(SettingsFile, TheCommandLineWinsOverTheFile) {
    const KeptSettings file{true, ScaleMode::kInteger, Speed::kUnpaced};
    host::RunOptions none;
    host::MergeSettings(file, none);
    EXPECT_EQ(none.fullscreen, true);
    EXPECT_EQ(none.scale, ScaleMode::kInteger);
    EXPECT_EQ(none.speed, Speed::kUnpaced);

    host::RunOptions given;
    std::string error;
    ASSERT_TRUE(host::ParseOptions({"--windowed", "--scale", "fit", "--speed", "original"}, given, error)) << error;
    host::MergeSettings(file, given);
    EXPECT_EQ(given.fullscreen, false);
    EXPECT_EQ(given.scale, ScaleMode::kFit);
    EXPECT_EQ(given.speed, Speed::kOriginal);
}

TEST(SettingsFile, WrittenWholeInPlaceOfTheOld) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string path = dir + "/made/mk3/mk3.conf";
    std::string error;
    ASSERT_TRUE(host::WriteSettingsFile(path, KeptSettings{true, std::nullopt, Speed::kOriginal}, error)) << error;
    ASSERT_TRUE(host::WriteSettingsFile(path, KeptSettings{false, ScaleMode::kFit, std::nullopt}, error)) << error;
    EXPECT_EQ(host::ReadSettingsFile(path), (KeptSettings{false, ScaleMode::kFit, std::nullopt}));
    // Nothing left beside it: the new text went in by a rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir + "/made/mk3"), fs::directory_iterator()), 1);

    // A folder in the file's place: said, and the folder left as it was.
    const std::string blocked = dir + "/blocked.conf";
    fs::create_directory(blocked);
    EXPECT_FALSE(host::WriteSettingsFile(blocked, KeptSettings{true, std::nullopt, std::nullopt}, error));
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(blocked));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

}  // namespace

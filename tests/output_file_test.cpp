// Outputs put in place whole or not at all, and never in place of what is
// not a file: links followed, devices and FIFOs written through, the name
// of the temporary file never taken from a file that holds it.
#include "host/ending/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

using testing_support::ReadFile;

// Every name the folder holds, for what a case leaves behind.
std::string Listing(const std::string& dir) {
    std::string out;
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    for (const std::string& name : names) out += name + " ";
    return out;
}

TEST(OutputFile, ReplacesFilesWholeAndWritesThroughTheRest) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> make;  // what stands at dir/out before
        const char* listing;                               // the folder after
        const char* written;                               // the file, "" when written through
    };
    const Case cases[] = {
        {"a missing file", [](const std::string&) {}, "out ", "new"},
        {"a file, and one of the temporary file's name",
         [](const std::string& d) {
             std::ofstream(d + "/out") << "old";
             std::ofstream(d + "/out.part") << "keep";
             chmod((d + "/out").c_str(), 0640);
         },
         "out out.part ", "new"},
        {"a link to a file",
         [](const std::string& d) {
             std::ofstream(d + "/target") << "old";
             fs::create_symlink("target", d + "/out");
         },
         "out target ", "new"},
        {"a link to a file still to be made", [](const std::string& d) { fs::create_symlink("target", d + "/out"); },
         "out target ", "new"},
        {"a link to a device", [](const std::string& d) { fs::create_symlink("/dev/null", d + "/out"); }, "out ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dir = testing_support::MakeTempDir();
        c.make(dir);
        std::string error;
        ASSERT_TRUE(host::WriteOutputFile(dir + "/out", "new", error)) << error;
        EXPECT_EQ(error, "");
        EXPECT_EQ(Listing(dir), c.listing);
        if (*c.written) {
            EXPECT_EQ(ReadFile(dir + "/out"), c.written);
        }
        if (fs::exists(dir + "/out.part")) {
            EXPECT_EQ(ReadFile(dir + "/out.part"), "keep");
            struct stat st;
            ASSERT_EQ(stat((dir + "/out").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u) << "the file replaced keeps its permissions";
        }
        if (fs::exists(dir + "/target")) {
            EXPECT_TRUE(fs::is_symlink(dir + "/out")) << "the link stays";
        }
        fs::remove_all(dir);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(OutputFile, AFifoIsWrittenThroughToItsReaderOrNotAtAll) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    EXPECT_FALSE(host::WriteOutputFile(fifo, "lost", error));
    EXPECT_EQ(error, "nobody reads from the FIFO");

    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    error.clear();
    EXPECT_TRUE(host::WriteOutputFile(fifo, "through", error)) << error;
    char got[16] = {};
    EXPECT_EQ(read(reader, got, sizeof got), 7);
    EXPECT_STREQ(got, "through");
    close(reader);
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(Listing(dir), "fifo ");
    fs::remove_all(dir);
}

// Standard output redirected into a file is written through as the stream
// it is: the same file, the same place in it, so that what the program
// prints after it follows rather than overwrites.
TEST(OutputFile, StandardOutputIsWrittenThroughAsItself) {
    const std::string dir = testing_support::MakeTempDir();
    const std::string file = dir + "/out.txt";
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int redirected = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(redirected, 0);
    dup2(redirected, STDOUT_FILENO);
    close(redirected);
    struct stat before, after;
    fstat(STDOUT_FILENO, &before);
    std::string error;
    const bool written = host::WriteOutputFile("/dev/stdout", "trace\n", error);
    const bool printed = write(STDOUT_FILENO, "screen\n", 7) == 7;
    dup2(saved, STDOUT_FILENO);
    close(saved);
    EXPECT_TRUE(written) << error;
    EXPECT_TRUE(printed);
    ASSERT_EQ(stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file is not replaced";
    EXPECT_EQ(ReadFile(file), "trace\nscreen\n");
    fs::remove_all(dir);
}

// An output that fails leaves the old file as it was and nothing beside it.
TEST(OutputFile, AFailedOutputLeavesTheOldFile) {
    const std::string dir = testing_support::MakeTempDir();
    std::ofstream(dir + "/out") << "old";
    {
        host::OutputFile out;
        std::string error;
        ASSERT_TRUE(out.Open(dir + "/out", error)) << error;
        EXPECT_FALSE(out.WrittenThrough());
        std::fputs("half of it", out.Stream());
        std::fflush(out.Stream());
        EXPECT_EQ(ReadFile(dir + "/out"), "old");
        // Given up, or never committed: the same.
    }
    EXPECT_EQ(ReadFile(dir + "/out"), "old");
    EXPECT_EQ(Listing(dir), "out ");

    std::string error;
    EXPECT_FALSE(host::WriteOutputFile("/dev/full", "lost", error));
    EXPECT_EQ(error, "No space left on device");
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    fs::remove_all(dir);
}

}  // namespace

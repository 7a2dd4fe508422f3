// The program's own world gone wrong, as a user meets it: a data file
// missing, cut short or replaced by garbage, FACE.DAT missing or short when
// the reveal reads it, and a data folder that cannot take FACE.DAT at board
// 1's done. Each run ends with the message the program names for it (or one
// clear line of ours) and exit status 1, or, where the program does not
// check a file, goes on to its normal end; none leaves a file half-written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "face/boards.h"
#include "face/face_state.h"
#include "platform/periodic_event.h"
#include "support/test_support.h"

namespace fs = std::filesystem;
using testing_support::ReadFile;

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using FaceFile = testing_support::InProcessRun;
using FaceFileWrite = testing_support::InProcessRun;

using Bytes = std::string;

const fs::path kStraight = fs::path(MK3_SOURCE_DIR) / "assets" / "sessions" / "demo.txt";
const fs::path kStraightFace = fs::path(MK3_SOURCE_DIR) / "tests" / "golden" / "straight" / "FACE.DAT";

void WriteFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

struct Outcome {
    int status = -1;
    std::string err;
    std::vector<std::string> rows;  // the final text screen, rows 1..25 at [0..24]
    std::string last_scene;
    std::string data_named;  // how the command line named the data folder
};

std::string LastScene(const std::string& trace) {
    std::istringstream lines(trace);
    std::string last;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(" scene ");
        if (at != std::string::npos) last = line.substr(at + 7);
    }
    return last;
}

// The straight session on the data folder; `as` runs the program through
// another command first (to drop root's rights).
Outcome PlayStraight(const std::string& data, const std::string& as = "") {
    Outcome o;
    std::string out = testing_support::MakeTempDir();
    std::string start = ".", binary = MK3_BINARY, script = kStraight.string(), out_named = out;
    o.data_named = data;
    if (!as.empty()) {
        // The other user may reach neither the checkout nor the temporary
        // folder (a private one): the run starts in the folder that holds
        // the data folder, with copies of the program and the script there,
        // and names everything from there.
        const fs::path home = fs::path(data).parent_path();
        fs::copy_file(MK3_BINARY, home / "mk3");
        fs::copy_file(kStraight, home / "script.txt");
        out = (home / "out").string();
        fs::create_directory(out);
        start = home.string();
        binary = "./mk3";
        script = "script.txt";
        out_named = "out";
        o.data_named = fs::path(data).filename().string();
    }
    fs::permissions(out, fs::perms::all);
    const std::string command = "cd '" + start + "' && " + as + " '" + binary + "' --headless --data '" + o.data_named +
                                "' --mouse '" + script + "' --trace '" + out_named + "/trace' --snap '" + out_named +
                                "' </dev/null >/dev/null 2>'" + out + "/err'";
    const int raw = std::system(command.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.err = ReadFile(out + "/err");
    std::istringstream text(ReadFile(out + "/text.txt"));
    for (std::string line; std::getline(text, line);) o.rows.push_back(line);
    o.rows.resize(25);
    o.last_scene = LastScene(ReadFile(out + "/trace"));
    fs::remove_all(out);
    return o;
}

// Nothing half-written: no temporary file beside the data, and a FACE.DAT,
// if the run got as far as board 1's done, that is the whole file.
void ExpectNothingHalfWritten(const std::string& data) {
    for (const auto& entry : fs::directory_iterator(data)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".tmp"), std::string::npos) << "left behind: " << name;
        if (name == "FACE.DAT" && entry.is_regular_file()) {
            EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(kStraightFace.string())) << "FACE.DAT is not whole";
        }
    }
}

// What standard error says of a message about the file `file` of the data
// folder: the file named by its path, where the screen names it alone (or,
// for a message that does not name it, the path after it).
std::string Told(const std::string& message, const std::string& file, const std::string& data) {
    const std::string path = data + "/" + file;
    const size_t at = message.find(file);
    if (at != std::string::npos) return message.substr(0, at) + path + message.substr(at + file.size());
    if (message == "File not found" || message == "Input past end of file") return message + ": " + path;
    return message;
}

// A fatal end: one line on standard error, the same line at the top of a
// fresh text screen, but that standard error names the file (when `file`
// is given) by its path in the data folder.
void ExpectFatal(const Outcome& o, const std::string& message_start, const std::string& file = "") {
    EXPECT_EQ(o.status, 1);
    const std::string told = file.empty() ? message_start : Told(message_start, file, o.data_named);
    EXPECT_EQ(o.err.rfind("mk3: " + told, 0), 0u) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_EQ(o.rows[0].rfind(message_start, 0), 0u) << o.rows[0];
    // The rest of the line, after the part that names the file, is the same.
    EXPECT_EQ(o.rows[0].substr(message_start.size()), o.err.substr(5 + told.size(), o.err.size() - 6 - told.size()));
}

// ---- a data file missing ----------------------------------------------------

std::vector<std::string> DataFileNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(MK3_DATA_DIR))
        if (entry.is_regular_file() && entry.path().filename() != "FACE.DAT")
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class MissingDataFile : public testing_support::InProcessRun, public ::testing::WithParamInterface<std::string> {};

// The start-up check names every file on its list (and, on standard
// error, the folder it looked in). The first font set is
// looked for by the font loading, which does not say on the screen which
// file is missing; both name it on standard error. The finale's click
// prompt and signature are not on the list, so a run without them stops
// only when the finale opens them.
TEST_P(MissingDataFile, EndsTheRunWhereTheFileIsLookedFor) {
    const std::string name = GetParam();
    const std::string data = testing_support::CopyOfData();
    fs::remove(fs::path(data) / name);
    const Outcome o = PlayStraight(data);
    EXPECT_EQ(o.status, 1) << o.err;
    if (name == "HAN1.FNT" || name == "ENG1.FNT") {
        EXPECT_EQ(o.last_scene, "LoadFonts");
        EXPECT_EQ(o.rows[2], " Error.");
        EXPECT_EQ(o.rows[3], " Font file not found.");
        EXPECT_EQ(o.err, "mk3: start-up check: " + name + " not found in " + data + "\n");
    } else if (name == "ANI2.SPR" || name == "ANI3.SPR" || name == "AFTB.SPR") {
        EXPECT_EQ(o.last_scene, "FinaleScene");
        ExpectFatal(o, "File not found", name);
        EXPECT_EQ(o.err, "mk3: File not found: " + data + "/" + name + "\n");
    } else {
        // The check's list spells a few names in other letter cases.
        auto lower = [](std::string t) {
            for (char& ch : t) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
            return t;
        };
        EXPECT_EQ(o.last_scene, "StartupCheck");
        EXPECT_EQ(lower(o.rows[3]), lower("  " + name + " not found."));
        EXPECT_EQ(lower(o.err), lower("mk3: start-up check: " + name + " not found in " + data + "\n"));
    }
    ExpectNothingHalfWritten(data);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(EachFile, MissingDataFile, ::testing::ValuesIn(DataFileNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// ---- a data file cut short or replaced by garbage --------------------------

Bytes Garbage(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes out(size, '\0');
    for (char& c : out) c = static_cast<char>(random() & 0xFF);
    return out;
}

Bytes Half(const Bytes& b) { return b.substr(0, b.size() / 2); }
Bytes Stub(const Bytes& b) { return b.substr(0, 3); }
Bytes AllGarbage(const Bytes& b) { return Garbage(b.size(), 1); }
// The 7-byte header of a block file kept, what it announces garbage.
Bytes GarbageAfterHeader(const Bytes& b) { return b.substr(0, 7) + Garbage(b.size() - 7, 2); }
// A block file grown by 4096 bytes, its header saying so.
Bytes Grown(const Bytes& b) {
    Bytes out = b + Bytes(4096, '\x55');
    const size_t length = (static_cast<uint8_t>(b[5]) | static_cast<uint8_t>(b[6]) << 8) + 4096;
    out[5] = static_cast<char>(length & 0xFF);
    out[6] = static_cast<char>(length >> 8);
    return out;
}
// A picture file with the right first line that claims 9999 rows.
Bytes TooTall(const Bytes&) { return Bytes("Picture for VUMEX+.\x1b\r\n100\r\n9999\r\n") + Bytes(100, 'x') + "\r\n"; }

struct BrokenFile {
    const char* file;
    const char* how;
    Bytes (*change)(const Bytes&);
    int status;           // 0: the program does not check this file
    const char* message;  // how the one line of a fatal end starts
    const char* scene;    // where the run ends
};
const BrokenFile kBrokenFiles[] = {
    // Files read by the block file loader: single blocks (the first board,
    // the finale's signature, which the start-up check does not look for)
    // and strips (board 2's options, the reveal's animation).
    {"BOARD1.SPR", "cut in half", Half, 1, "Broken block file BOARD1.SPR: ", "Board1Scene"},
    {"BOARD1.SPR", "cut inside its header", Stub, 1, "Broken block file BOARD1.SPR: shorter than its header",
     "Board1Scene"},
    {"BOARD1.SPR", "garbage", AllGarbage, 1, "Broken block file BOARD1.SPR: ", "Board1Scene"},
    {"BOARD1.SPR", "garbage after its header", GarbageAfterHeader, 1, "Illegal function call", "Board1Scene"},
    {"BOARD2a.SPR", "cut in half", Half, 1, "Broken block file BOARD2a.SPR: ", "Board2Scene"},
    {"BOARD2a.SPR", "garbage after its header", GarbageAfterHeader, 1, "Illegal function call", "Board2Scene"},
    {"BOARD2a.SPR", "grown past its strip", Grown, 1, "Block file BOARD2a.SPR holds ", "Board2Scene"},
    {"ANI1.SPR", "garbage", AllGarbage, 1, "Broken block file ANI1.SPR: ", "RevealScene"},
    {"AFTB.SPR", "cut in half", Half, 1, "Broken block file AFTB.SPR: ", "FinaleScene"},
    // A picture file: rows missing, too many rows announced; a file
    // without the picture's first line is no picture, and nothing is
    // drawn for it, without a word.
    {"BOARD1X.SPR", "cut in half", Half, 1, "Input past end of file", "Board1Scene"},
    {"BOARD1X.SPR", "too tall", TooTall, 1, "Picture BOARD1X.SPR is 9999 rows tall", "Board1Scene"},
    {"BOARD2X.SPR", "garbage", AllGarbage, 0, "", "EndingScene"},
    // Fonts are taken as they are: a short one has blank glyphs past its
    // end (with a warning), a garbled one garbled glyphs.
    {"HAN1.FNT", "cut in half", Half, 0, "", "EndingScene"},
    {"ENG1.FNT", "garbage", AllGarbage, 0, "", "EndingScene"},
    {"HAN2.FNT", "cut inside its first glyph", Stub, 0, "", "EndingScene"},
};

void PrintTo(const BrokenFile& c, std::ostream* os) { *os << c.file << " " << c.how; }

class BrokenDataFile : public testing_support::InProcessRun, public ::testing::WithParamInterface<BrokenFile> {};

TEST_P(BrokenDataFile, EndsWithAMessageOrIsNotChecked) {
    const BrokenFile& c = GetParam();
    const std::string data = testing_support::CopyOfData();
    const fs::path path = fs::path(data) / c.file;
    const Bytes changed = c.change(ReadFile(path.string()));
    WriteFile(path.string(), changed);
    const Outcome o = PlayStraight(data);
    EXPECT_EQ(o.last_scene, c.scene);
    if (c.status == 0) {
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.rows[2], "  Thank you for using 'MK3'.");
        if (changed.size() < ReadFile((fs::path(MK3_DATA_DIR) / c.file).string()).size() &&
            std::string(c.file).find(".FNT") != std::string::npos) {
            EXPECT_NE(o.err.find("warning: " + path.string() + " holds " + std::to_string(changed.size()) +
                                 " bytes, fewer than the "),
                      std::string::npos)
                << o.err;
        }
    } else {
        ExpectFatal(o, c.message, c.file);
    }
    EXPECT_EQ(ReadFile(path.string()), changed) << "the data file was changed";
    ExpectNothingHalfWritten(data);
    fs::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenDataFile, ::testing::ValuesIn(kBrokenFiles),
                         [](const ::testing::TestParamInfo<BrokenFile>& info) {
                             std::string name = std::string(info.param.file) + "_" + info.param.how;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// ---- FACE.DAT when the reveal reads it --------------------------------------

// The reveal reads the 60 half-widths that board 1 wrote earlier in the
// run. Played here on its own over a prepared FACE.DAT, since nothing can
// come between board 1 and the reveal in a whole run.
TEST_F(FaceFile, MissingOrShortBeforeTheReveal) {
    std::string fifty_nine;
    for (int r = 0; r < 59; ++r) fifty_nine += " 20 \r\n";
    struct Case {
        const char* how;
        const char* face_dat;  // nullptr: no file
        const char* message;
    } cases[] = {
        {"missing", nullptr, "File not found"},
        {"empty", "", "Input past end of file"},
        {"59 half-widths", fifty_nine.c_str(), "Input past end of file"},
        {"a word among the numbers", " 20 \r\n wide \r\n", "Not a number in FACE.DAT: \"wide\""},
        {"a number past 16 bits", " 20 \r\n 70000 \r\n", "Number out of range in FACE.DAT: 70000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string dir = testing_support::StartHeadless();
        for (const char* name : {"BOARD5a.SPR", "ANI1.SPR"})
            fs::copy_file(fs::path(MK3_DATA_DIR) / name, fs::path(dir) / name);
        ResetPeriodicEvent();
        Choice5 = 1;
        if (c.face_dat) testing_support::WriteDataFile("FACE.DAT", std::string(c.face_dat));
        EXPECT_EQ(testing_support::FatalMessageOf(RevealScene), Told(c.message, "FACE.DAT", dir));
        fs::remove_all(dir);
    }
}

// ---- the data folder at board 1's done ---------------------------------------

// Root may write anywhere the permissions say not to, but not over a
// directory: one named FACE.DAT stops the rename of the finished file.
TEST_F(FaceFileWrite, ADirectoryInTheWayEndsTheRunAtBoardOnesDone) {
    const std::string data = testing_support::CopyOfData();
    fs::create_directory(fs::path(data) / "FACE.DAT");
    const Outcome o = PlayStraight(data);
    EXPECT_EQ(o.last_scene, "Board1Scene");
    ExpectFatal(o, "Cannot write FACE.DAT: ", "FACE.DAT");
    EXPECT_TRUE(fs::is_directory(fs::path(data) / "FACE.DAT"));
    ExpectNothingHalfWritten(data);
    fs::remove_all(data);
}

// A read-only data folder, with the run given an ordinary user's rights
// when the tests run as root (to whom the folder's permissions mean nothing).
// A folder that cannot take FACE.DAT is refused before the run starts,
// not found at board 1's done after the user has shaped the face.
TEST_F(FaceFileWrite, AReadOnlyDataFolderIsRefusedBeforeThePlay) {
    std::string as;
    if (geteuid() == 0) {
        if (std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "needs setpriv to drop root";
        as = "setpriv --reuid=65534 --regid=65534 --clear-groups --";
    }
    // The data folder in a folder of its own that the other user may enter.
    const fs::path home = testing_support::MakeTempDir();
    fs::permissions(home, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const std::string data = (home / "data").string();
    fs::rename(testing_support::CopyOfData(), data);
    fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    for (const auto& entry : fs::directory_iterator(data))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const Outcome o = PlayStraight(data, as);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err, "mk3: cannot write FACE.DAT in '" + o.data_named + "': Permission denied\n");
    EXPECT_EQ(o.last_scene, "") << "the program did not start";
    EXPECT_FALSE(fs::exists(fs::path(data) / "FACE.DAT"));
    ExpectNothingHalfWritten(data);
}

// A FACE.DAT of an earlier run, longer than the new one, is replaced whole.
TEST_F(FaceFileWrite, AnOldLongerFaceFileIsReplacedWhole) {
    const std::string data = testing_support::CopyOfData();
    std::string old;
    for (int r = 0; r < 200; ++r) old += " 99 \r\n";
    WriteFile(data + "/FACE.DAT", old);
    const Outcome o = PlayStraight(data);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(ReadFile(data + "/FACE.DAT"), ReadFile(kStraightFace.string()));
    ExpectNothingHalfWritten(data);
    fs::remove_all(data);
}

}  // namespace

// The text screen, the colour-table ports, the file channel and the pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/capture/snapshot.h"
#include "platform/console.h"
#include "platform/dac_ports.h"
#include "platform/file_names.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/poll_point.h"
#include "platform/screen_state.h"
#include "platform/system.h"
#include "support/test_support.h"

namespace {

// Each test starts on a fresh headless run; its folders are removed after it.
using TextScreen = testing_support::InProcessRun;
using DacPorts = testing_support::InProcessRun;
using Files = testing_support::InProcessRun;
using Mouse = testing_support::InProcessRun;
using Timing = testing_support::InProcessRun;

using testing_support::StartHeadless;
using testing_support::WriteDataFile;

// Rows count from 1, as the cursor does. Each pass of the loop moves start just past the next line
// end, so row 3 skips two of them. On a last row with no line end, find gives npos and substr
// simply stops at the end of the text. A row past the end would wrap start round to 0 and return
// the first row, so callers must ask for rows that exist.
std::string Row(int row) {
    std::string text = host::TextScreenAsText(platform::Screen());
    size_t start = 0;
    for (int r = 1; r < row; ++r) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST_F(TextScreen, LinesWrapAfterColumn80AndScrollOnTheBottomRow) {
    StartHeadless(false);
    SetCursor(2, 75);
    // Columns 75 to 80 take "abcdef" and the other four letters go on at column 1 of row 3. The
    // line end then puts the cursor on row 4.
    PrintLine("abcdefghij");
    EXPECT_EQ(Row(2), std::string(74, ' ') + "abcdef");
    EXPECT_EQ(Row(3), "ghij");
    EXPECT_EQ(platform::Screen().cursor_row, 4);

    // The text is printed on row 25, but its line end has no row below to go to, so the whole
    // screen moves up one and "bottom" is found on row 24 above an empty row.
    SetCursor(25, 1);
    PrintLine("bottom");
    EXPECT_EQ(Row(24), "bottom");
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(Row(1), std::string(74, ' ') + "abcdef");  // row 2 moved up

    // A full row and its line end advance one row only.
    SetCursor(5, 1);
    PrintLine(std::string(80, 'x'));
    EXPECT_EQ(platform::Screen().cursor_row, 6);
    // An empty line still moves down one row, so the full row before it leaves no pending wrap
    // that could swallow or double this line end.
    PrintLine("");
    EXPECT_EQ(platform::Screen().cursor_row, 7);
}

TEST_F(TextScreen, ColoursAndClear) {
    StartHeadless(false);
    SetTextColor(15, 1);
    PrintLine("hi");
    EXPECT_EQ(platform::Screen().cells[0].foreground, 15);
    EXPECT_EQ(platform::Screen().cells[0].background, 1);
    // Clearing fills the cells with spaces in the colours currently set, not in the default ones,
    // and takes the cursor back to the top row.
    ClearScreen();
    EXPECT_EQ(platform::Screen().cells[0].ch, ' ');
    EXPECT_EQ(platform::Screen().cells[0].background, 1);
    EXPECT_EQ(platform::Screen().cursor_row, 1);
}

TEST_F(DacPorts, IndexThenThreeComponentsWithAutoAdvance) {
    PortOut(DacWriteIndexPort, 3);
    // The index is written once. After three components the entry number moves on by itself, so
    // the second triple lands in entry 4. 70 is 64 + 6, which leaves 6 once the upper bits are
    // dropped.
    for (int v : {10, 20, 70, 1, 2, 3}) PortOut(DacDataPort, static_cast<int16_t>(v));
    EXPECT_EQ(platform::Screen().dac[3], (std::array<uint8_t, 3>{10, 20, 6}));  // low 6 bits
    EXPECT_EQ(platform::Screen().dac[4], (std::array<uint8_t, 3>{1, 2, 3}));
    // Reading has its own index port, and the three reads of entry 4 carry on into entry 5, which
    // no write here has touched.
    PortOut(DacReadIndexPort, 4);
    EXPECT_EQ(PortIn(DacDataPort), 1);
    EXPECT_EQ(PortIn(DacDataPort), 2);
    EXPECT_EQ(PortIn(DacDataPort), 3);
    EXPECT_EQ(PortIn(DacDataPort), 42);  // entry 5 of the standard colours: 42, 0, 42
    PortOut(DacReadIndexPort, 15);
    EXPECT_EQ(PortIn(DacDataPort), 63);
}

TEST_F(Files, TextItemsFollowTheReadingRules) {
    struct Case {
        std::string bytes;
        std::vector<std::string> items;
    } cases[] = {
        {std::string("\0 639\r\n", 7), {"639"}},
        {std::string("\0abc\x1b\r\n", 7), {"abc\x1b"}},
        {"one,two  ,  three\r\nfour\rfive\n", {"one", "two", "three", "four", "five\n"}},
        {"\"quoted, text\" skipped,next\r\n", {"quoted, text", "next"}},
        {"  \t\nlead\r\n\r\nx", {"lead", "", "x"}},
        {std::string("a\0b\0c", 5), {"abc"}},
    };
    // Zero bytes vanish wherever they stand, and blanks before an item or before its comma are
    // dropped. A comma, a CR or a CR LF pair ends an item, while an LF without a CR stays in it,
    // hence "five\n". After a closing quote, the rest up to the comma is thrown away. An empty
    // line gives an empty item.
    for (const Case& c : cases) {
        StartHeadless();
        WriteDataFile("T.TXT", c.bytes);
        OpenFile("t.txt", ForInput);
        for (const std::string& want : c.items) EXPECT_EQ(ReadTextItem(), want);
        CloseFile();
    }
}

TEST_F(Files, IntLinesWriteAndReadBack) {
    OpenFile("FACE.DAT", ForOutput);
    // The list holds both ends of the int16_t range, and 0 to show that it takes the blank sign
    // position of a positive number.
    for (int16_t n : {42, 0, -7, 32767, -32768}) WriteIntLine(n);
    CloseFile();
    const auto bytes = testing_support::ReadDataFile("FACE.DAT");
    // A number is written with a blank or a minus sign in front and a blank behind, then CR LF.
    // Other readers of such a file depend on these exact bytes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), " 42 \r\n 0 \r\n-7 \r\n 32767 \r\n-32768 \r\n");
    OpenFile("face.dat", ForInput);
    for (int16_t n : {42, 0, -7, 32767, -32768}) EXPECT_EQ(ReadIntItem(), n);
    CloseFile();
}

TEST_F(Files, OutputReplacesTheOldFileOnlyWhenClosed) {
    const std::string dir = StartHeadless();
    WriteDataFile("face.dat", std::string(" 1 \r\n"));
    OpenFile("FACE.DAT", ForOutput);
    WriteIntLine(5);
    // Until the close, the old file stands unchanged.
    auto old_bytes = testing_support::ReadDataFile("face.dat");
    EXPECT_EQ(std::string(old_bytes.begin(), old_bytes.end()), " 1 \r\n");
    CloseFile();
    auto new_bytes = testing_support::ReadDataFile("face.dat");
    EXPECT_EQ(std::string(new_bytes.begin(), new_bytes.end()), " 5 \r\n");
    // One entry in the folder shows that nothing temporary is left behind and that the differing
    // letter case did not create a second file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

TEST_F(Files, WrittenFilesGoToTheWriteFolderAndAreReadBackFromThere) {
    namespace fs = std::filesystem;
    const fs::path data = StartHeadless();
    const fs::path written = testing_support::MakeTempDir();
    // The first folder is the one for reading data, the second the one that output goes to.
    platform::SetDataFolders(data.string(), written.string());
    // A stale FACE.DAT among the data files (a shared, perhaps read-only
    // folder) is neither replaced nor read once the program has written its
    // own; the data files themselves still come from the data folder.
    WriteDataFile("FACE.DAT", std::string(" 1 \r\n"));
    WriteDataFile("LOGO.SPR", std::string("logo"));
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before anything below opens it.
    std::ofstream(written / "face.dat") << " 2 \r\n";
    // The write folder holds no LOGO.SPR, so the lookup has to fall back to the data folder.
    EXPECT_EQ(FileExists("logo.spr"), 1);
    OpenFile("LOGO.SPR", ForBytes);
    EXPECT_EQ(FileLength(), 4);
    CloseFile();

    OpenFile("FACE.DAT", ForOutput);
    WriteIntLine(3);
    CloseFile();
    EXPECT_EQ(testing_support::ReadFile((data / "FACE.DAT").string()), " 1 \r\n");
    // The file of the other letter case is the one replaced, not joined.
    EXPECT_EQ(testing_support::ReadFile((written / "face.dat").string()), " 3 \r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(written), fs::directory_iterator()), 1);
    // Both folders now hold a FACE.DAT. Reading 3 rather than 1 shows that the write folder is
    // searched first.
    OpenFile("FACE.DAT", ForInput);
    EXPECT_EQ(ReadIntItem(), 3);
    CloseFile();
    fs::remove_all(written);
    fs::remove_all(data);
}

TEST_F(Files, NamesIgnoreCaseAndNeverLeaveTheDataDirectory) {
    const std::string dir = StartHeadless();
    WriteDataFile("BOARD1a.SPR", std::string("x"));
    // A directory with a matching name must not count as a file.
    std::filesystem::create_directory(std::filesystem::path(dir) / "SUB.SPR");
    EXPECT_EQ(FileExists("BOARD1A.spr"), 1);
    EXPECT_EQ(FileExists("board1a.spr"), 1);
    EXPECT_EQ(FileExists("SUB.SPR"), 0);
    EXPECT_EQ(FileExists("MISSING.SPR"), 0);
    // This path leads out of the folder and back to a file that does exist, so the 0 comes from
    // refusing the path, not from failing to find it.
    EXPECT_EQ(FileExists("../" + std::filesystem::path(dir).filename().string() + "/BOARD1a.SPR"), 0);
    EXPECT_EQ(FileExists("/etc/passwd"), 0);
    EXPECT_EQ(FileExists(""), 0);
}

TEST_F(Files, BytesAndLengthAndBlockLoads) {
    WriteDataFile("F.BIN", std::vector<uint8_t>{1, 2, 3});
    OpenFile("F.BIN", ForBytes);
    EXPECT_EQ(FileLength(), 3);
    std::vector<uint8_t> buffer;
    // Asking for more bytes than the file has is no error here: the buffer gets the requested size
    // and the missing tail is 0.
    ReadBytes(buffer, 5);
    EXPECT_EQ(buffer, (std::vector<uint8_t>{1, 2, 3, 0, 0}));
    CloseFile();

    // Header: marker, segment, offset, L = 3; the data lands low byte first.
    WriteDataFile("B.SPR", std::vector<uint8_t>{0xFD, 9, 9, 9, 9, 3, 0, 0x11, 0x22, 0x33});
    // The store starts as all ones so that untouched bytes show. Three bytes fill word 0 and the
    // low half of word 1, whose high half stays 0xFF, and word 2 keeps its -1.
    std::vector<int16_t> store(3, -1);
    LoadBlockFile("b.spr", store);
    EXPECT_EQ(static_cast<uint16_t>(store[0]), 0x2211);
    EXPECT_EQ(static_cast<uint16_t>(store[1]), 0xFF33);
    EXPECT_EQ(store[2], -1);
}

TEST_F(Files, BadInputEndsWithAClearMessage) {
    // Standard error (and the run's end) names the file by its path.
    struct Case {
        std::string bytes;
        const char* before;
        const char* after;
    } number_cases[] = {
        {" 12x \r\n", "Not a number in ", ": \"12x\""},
        {" 70000 \r\n", "Number out of range in ", ": 70000"},
        {"  \r\n", "Input past end of file: ", ""},
    };
    // A line of blanks is not read as 0: the search for a number runs on to the end of the file
    // and stops there.
    for (const Case& c : number_cases) {
        const std::string dir = StartHeadless();
        WriteDataFile("N.DAT", c.bytes);
        // The message is compared whole here, path included, whereas EXPECT_FATAL is also given
        // mere parts of a message.
        EXPECT_EQ(testing_support::FatalMessageOf([] {
                      OpenFile("N.DAT", ForInput);
                      ReadIntItem();
                  }),
                  c.before + dir + "/N.DAT" + c.after);
    }
    std::string dir = StartHeadless();
    EXPECT_FATAL("File not found: " + dir + "/NONE.DAT", OpenFile("NONE.DAT", ForInput));
    dir = StartHeadless();
    WriteDataFile("E.DAT", std::string("a\r\n"));
    // The first read takes "a" and the second finds nothing left, so the end of the file is an
    // error only when an item is asked for beyond it.
    EXPECT_FATAL("Input past end of file: " + dir + "/E.DAT", OpenFile("E.DAT", ForInput); ReadTextItem();
                 ReadTextItem());
    struct BlockCase {
        std::vector<uint8_t> bytes;
        const char* message;
    } block_cases[] = {
        {{0xFD, 0, 0}, "shorter than its header"},
        {{0xFD, 0, 0, 0, 0, 8, 0, 1, 2}, "header says 8"},
        {{0xFD, 0, 0, 0, 0, 6, 0, 1, 2, 3, 4, 5, 6}, "more than the 4 of its store"},
    };
    // The header takes 7 bytes, so 3 are too few. Next, a length of 8 is followed by only 2 bytes.
    // Last, 6 bytes are all present but a store of two words holds 4.
    for (const BlockCase& c : block_cases)
        EXPECT_FATAL(c.message, StartHeadless(); WriteDataFile("X.SPR", c.bytes); std::vector<int16_t> store(2);
                     LoadBlockFile("X.SPR", store));
}

TEST_F(Mouse, VisibilityNestsAndRectanglesIncludeTheirEdges) {
    host::HeadlessSettings settings;
    StartHeadless(true, settings, {{0, 100, 50, 0}});
    int16_t status = 0, buttons = 0;
    MouseReset(status, buttons);
    EXPECT_NE(status, 0);
    EXPECT_EQ(platform::MouseVisibility(), -1);
    // The counter stops at 0 however often the pointer is shown, while hides add up: from 0, two
    // hides give -2 and one show brings it back to -1, still hidden.
    MouseShow();
    MouseShow();
    EXPECT_EQ(platform::MouseVisibility(), 0);
    MouseHide();
    MouseHide();
    MouseShow();
    EXPECT_EQ(platform::MouseVisibility(), -1);

    // The rectangle at (100, 50) with size 20 by 10 reaches to x = 120 and y = 60 inclusive, so it
    // spans 21 by 11 points. The outside points lie one step beyond an edge.
    const std::pair<int, int> inside[] = {{100, 50}, {120, 60}, {110, 55}};
    const std::pair<int, int> outside[] = {{99, 50}, {121, 60}, {110, 61}};
    for (auto [x, y] : inside) {
        StartHeadless(true, settings, {{0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0}});
        EXPECT_EQ(MouseInRect(100, 50, 20, 10), 1) << x << "," << y;
    }
    for (auto [x, y] : outside) {
        StartHeadless(true, settings, {{0, static_cast<int16_t>(x), static_cast<int16_t>(y), 0}});
        EXPECT_EQ(MouseInRect(100, 50, 20, 10), 0) << x << "," << y;
    }
}

TEST_F(Mouse, WaitReleasePollsUntilTheButtonsAreUp) {
    host::HeadlessSettings settings;
    // Each entry is a time in microseconds, a position and the button state: the button is down
    // from the start and up from 10000 on. The status reads themselves move the clock, which is
    // how the wait gets to the release.
    StartHeadless(true, settings, {{0, 5, 5, 1}, {10000, 5, 5, 0}});
    MouseWaitRelease();
    EXPECT_EQ(ClockMicros(), 10000u);  // ten status reads of 1 ms each
    MouseWaitRelease();
    EXPECT_EQ(ClockMicros(), 11000u);  // no button down: one read
}

TEST_F(Timing, WaitSecondsCountsChangesOfTheSecondsField) {
    struct Case {
        int start_seconds;  // time of day
        int16_t n;
        uint64_t ends_after_us;
    } cases[] = {
        {17, 1, 1000},     // the first reading counts as a change
        {0, 1, 1000000},   // ...unless it reads 00
        {17, 3, 2000000},  // 17 (change 1), 18, 19
        {59, 2, 1000000},  // 59, then the wrap to 00 is a change too
    };
    for (const Case& c : cases) {
        host::HeadlessSettings settings;
        // Noon has a seconds field of 0, so adding start_seconds sets that field directly. 59
        // gives 12:00:59, which turns to 12:01:00 one second later.
        settings.clock_start_seconds = 12 * 3600 + c.start_seconds;
        StartHeadless(true, settings);
        // Readings are compared with the one before, starting from 0. A start at 17 therefore
        // counts at once, after the 1 ms of a single read, while a start at 0 has to wait for 01.
        WaitSeconds(c.n);
        EXPECT_EQ(ClockMicros(), c.ends_after_us) << c.start_seconds << " n " << c.n;
    }
    host::HeadlessSettings settings;
    StartHeadless(true, settings);
    // The 16-bit argument is read as unsigned, so a negative value means a long delay instead of
    // none.
    DelayMicro(-1);  // taken as 65535
    EXPECT_EQ(ClockMicros(), 65535u);
}

}  // namespace

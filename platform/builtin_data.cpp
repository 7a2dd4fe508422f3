// The program's built-in data list, read front to back once per run by
// three readers in turn: the start-up sequence (the jamo tables), the
// start-up check (the file list) and the finale (the afterword lines).
#include "platform/builtin_data.h"

#include <cstdlib>
#include <iterator>

#include "platform/program_end.h"
#include "platform/run_events.h"

namespace {

// clang-format off
const char* const kItems[] = {
    // JohabIndex row 0
    "0", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17",
    "18", "19", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0",
    // JohabIndex row 1
    "0", "0", "0", "1", "2", "3", "4", "5", "0", "0", "6", "7", "8", "9", "10", "11", "0", "0", "12", "13",
    "14", "15", "16", "17", "0", "0", "18", "19", "20", "21", "0", "0",
    // JohabIndex row 2
    "0", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "0",
    "17", "18", "19", "20", "21", "22", "23", "24", "25", "26", "27", "0", "0",
    // MedialBank row 0
    "0", "0", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "0", "1", "1", "1",
    // MedialBank row 1
    "0", "2", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "3", "2", "3", "3", "3",
    // VowelBank row 0
    "0", "0", "2", "0", "2", "1", "2", "1", "2", "3", "0", "2", "1", "3", "3", "1", "2", "1", "3", "3", "1",
    "1",
    // VowelBank row 1
    "0", "0", "0", "0", "0", "0", "0", "0", "0", "1", "3", "3", "3", "1", "2", "4", "4", "4", "2", "1", "3",
    "0",
    // VowelBank row 2
    "0", "5", "5", "5", "5", "5", "5", "5", "5", "6", "7", "7", "7", "6", "6", "7", "7", "7", "6", "6", "7",
    "5",
    // The files the start-up check looks for.
    "31",
    "ENG2.FNT", "HAN2.FNT", "LOGO.SPR", "TITLE0.SPR", "MK3.SPR",
    "MK3A.SPR", "MK3B.SPR", "BACK.SPR", "BOARD0.SPR", "BOARD1.SPR",
    "BOARD1a.SPR", "BOARD1b.SPR", "BOARD1c.SPR", "BOARD1x.SPR", "BOARD2.SPR",
    "BOARD2a.SPR", "BOARD2X.SPR", "BOARD3.SPR", "BOARD3a.SPR", "BOARD4.SPR",
    "BOARD4a.SPR", "BOARD5.SPR", "BOARD5a.SPR", "CIRCLE.SPR", "ANI1.SPR",
    "DATA1.SPR", "DATA2.SPR", "DATA3.SPR", "DATA4.SPR", "DATA5.SPR",
    "FACES.SPR",
    // The afterword, in two-byte Johab code.
    "<<< \xA0" "e\x97i\x89\xA1  \x90" "a\xAC\xE1.... >>>",  // <<< 만들고  나서.... >>>
    "\xB7q. \xB4\xF1\xC0\xF7  \x8B\xA1\x94\x81\x9Fi  \xD0" "a\x89\xA1  \xA0" "e\x97i\xB4\xF6\x93" "e\x95" "A..  \xAC\x97\x88" "b\xA5\xA1\x94" "a  \xA1\xB5\xD0" "e\x88\xF5  \x88{\x94" "a.",  // 음. 엄청  기대를  하고  만들었는데..  생각보다  못한것  같다.
    "\xA0" "e\x97i\xA1" "e\xAC\xE1  \xB4\xE9\x8A\x89\xB7\xA1  \x90\xE1\xA2\x81  \x93j\xB4\xE1  \xA5\xA1\xB5" "a\xAC\xE1  \x8B" "a\x9C\x81\xCF\xA2  \xB8" "b\xB4\xF3\xB7i  \xC0\xE1\xB7q\xA6\x81\xC8\xE1",  // 만들면서  얼굴이  너무  늙어  보여서  그래픽  작업을  처음부터
    "\x94" "a\xAF\xA1  \xD0" "a\x93" "e  \xA6\x89\xACw\xAC" "a\x88" "a  \xB7\xB6\xB4\xF6\x94" "a.",  // 다시  하는  불상사가  있었다.
    "\xD2" "a\x89\xC1\xB7q\xB7\xA1\x90" "a  \xA4\x81\x89w\xB7q\xB7\xA1\x9C" "a\x96\x81  \xB7\xB6\xB4\xF6\xB7" "a\xA1" "e  \xB9\xB1  \x94\xE9  \xB0\xE9\x9C\xF7  \xD0\x96\xB7i\xC9" "E\x95" "A....",  // 효과음이나  배경음이라두  있었으면  좀  덜  썰렁  했을텐데....
    "\xB8\xE5\xCD" "e\xB5" "A  \xA7\xA1\xD0\x81\xAC\xE1  \xA1\xB5\xD0" "e\xB8\xF1\xB7\xA1  \x90\xE1\xA2\x81  \xA0g\xB7" "e\x88\xF5  \x88{\xB4" "a\xAC\xE1....",  // 전편에  비해서  못한점이  너무  많은것  같아서....
    "\x8B" "a\x9C\x81\x96\x81... \x9F\xA1\xB4\xE9\x9F\xA1\xCB\xA1\x93" "e  \xB8\xE5\xCD" "e  \xA5\xA1\x94" "a  \xD2\xA9~ \xB3\xA5  \xB9\xBD\x94" "a. ^^;",  // 그래두... 리얼리티는  전편  보다  훨~ 씬  좋다. ^^;
    "\xB4\xE9\x8A\x89\xB7i  \xA5\xA1\x89\xA1  \xB7\xB6\xB7" "a\xA1" "e... \xA2\x81\xAC\xE1\xB6\x85  \x93" "a\x8F\xB1\x8C" "a\xBB\xA1....",  // 얼굴을  보고  있으면... 무서운  느낌까지....
    "\xA0" "a\xBB\xA1\xA0" "b\xB7" "a\x9D\xA1....  \xB4" "a~~  \xBB\xA1\x8Bq  \x90\xE1\xA2\x81  \xCF\xA1\x89\xA5\xD0" "a\x94" "a.",  // 마지막으로....  아~~  지금  너무  피곤하다.
    "\x8B" "a\x9F\xA1\x89\xA1  \x94" "a\xB7q\xB5" "A\x93" "e  \xA1\xA1\x9C" "a\xA7\xA5\xC4" "a 4\x95\xA1  \xA0" "e\x97i\xB4\xE1\xA5\xA9\x8C" "a?",  // 그리고  다음에는  모라빈카 4도  만들어볼까?
    "\x8B" "a\x9C\xF1....  \xCD" "e\xB4" "e\xD0" "e  \xD0" "a\x9E\x81  \x96" "A\xAD" "A\xB6" "a.",  // 그럼....  편안한  하루  되세요.
};
// clang-format on

size_t position = 0;

const char* NextItem() {
    // Each reader takes exactly its share, so the list never runs out in a
    // run; running out would be a fault of the program itself.
    if (position >= std::size(kItems)) FatalError("Out of DATA");
    return kItems[position++];
}

}  // namespace

int16_t ReadDataNumber() { return static_cast<int16_t>(std::atoi(NextItem())); }

std::string ReadDataText() {
    std::string text = NextItem();
    platform::NoteDataTextRead(text);
    return text;
}

void RewindBuiltinData() { position = 0; }

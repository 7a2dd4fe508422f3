// The captions' table and what follows from it. The English is short and
// plain, as the Korean is: a board's label and its ask, a stamp's cheer, an
// afterword line as its author wrote it.
#include "host/display/captions.h"

#include "host/locale/translate.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace host {

namespace {

// clang-format off
const Caption kTable[] = {
    // The title: the name and the call to make a face.
    {"TITLE0.SPR", "모라빈카 3 / 얼굴을 만들어 봐요!", "Moravinka 3 - Let's make a face!"},
    // The banner over the boards.
    {"MK3.SPR", "모라빈카", "Moravinka"},
    // The five progress panels, each with its step's name.
    {"BOARD0.SPR:1", "얼굴형", "1 Face shape"},
    {"BOARD0.SPR:2", "머리", "2 Hair"},
    {"BOARD0.SPR:3", "눈", "3 Eyes"},
    {"BOARD0.SPR:4", "코", "4 Nose"},
    {"BOARD0.SPR:5", "입", "5 Mouth"},
    // The boards: what each makes, and its ask.
    {"BOARD1.SPR", "얼굴형 만들기", "Make the face shape"},
    {"BOARD2.SPR", "머리 모양 / 고르세요", "Hair style - pick one"},
    {"BOARD3.SPR", "눈 / 고르세요", "Eyes - pick one"},
    {"BOARD4.SPR", "코 / 고르세요", "Nose - pick one"},
    {"BOARD5.SPR", "입 / 고르세요", "Mouth - pick one"},
    // The closing pictures' stamps.
    {"BOARD1X.SPR", "잘했어요!", "Well done!"},
    {"BOARD2X.SPR", "좋아요! / 멋져요", "Good choice! Looks great!"},
    // The afterword's picture: the face hoped for, the face it became.
    {"FACES.SPR", "기대! / 헉! / ^^;", "Hoped for! / Yikes! / ^^;"},
    // The afterword, line by line as it is typed.
    {nullptr, "<<< 만들고  나서.... >>>",
     "<<< After making it.... >>>"},
    {nullptr, "음. 엄청  기대를  하고  만들었는데..  생각보다  못한것  같다.",
     "Hmm. I made it with big hopes..  but it came out worse than I thought."},
    {nullptr, "만들면서  얼굴이  너무  늙어  보여서  그래픽  작업을  처음부터",
     "As I made it the faces looked far too old, and the graphics work"},
    {nullptr, "다시  하는  불상사가  있었다.",
     "had to be done over from the start. A sorry mishap."},
    {nullptr, "효과음이나  배경음이라두  있었으면  좀  덜  썰렁  했을텐데....",
     "With sound effects or some music it would have felt less bare...."},
    {nullptr, "전편에  비해서  못한점이  너무  많은것  같아서....",
     "Next to the last one it falls short in so many ways...."},
    {nullptr, "그래두... 리얼리티는  전편  보다  훨~ 씬  좋다. ^^;",
     "Still... the realism is wa~ay better than the last one. ^^;"},
    {nullptr, "얼굴을  보고  있으면... 무서운  느낌까지....",
     "Looking at the faces... they even feel a bit scary...."},
    {nullptr, "마지막으로....  아~~  지금  너무  피곤하다.",
     "Lastly....  Ahh~~  I'm so tired right now."},
    {nullptr, "그리고  다음에는  모라빈카 4도  만들어볼까?",
     "And next time, maybe I'll make Moravinka 4 too?"},
    {nullptr, "그럼....  편안한  하루  되세요.",
     "Well then....  Have a peaceful day."},
};
// clang-format on

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Johab's three 5-bit fields as the places of the initial (0..18), the
// medial (0..20) and the final (0 none, 1..27) in Unicode's syllable order;
// -1 where the field names none. Johab's fill codes (initial 1, medial 2,
// final 1) have none either; the program's texts are whole syllables.
int InitialPlace(int field) { return field >= 2 && field <= 20 ? field - 2 : -1; }

int MedialPlace(int field) {
    if (field >= 3 && field <= 7) return field - 3;
    if (field >= 10 && field <= 15) return field - 5;
    if (field >= 18 && field <= 23) return field - 7;
    if (field >= 26 && field <= 29) return field - 9;
    return -1;
}

int FinalPlace(int field) {
    if (field == 1) return 0;
    if (field >= 2 && field <= 17) return field - 1;
    if (field >= 19 && field <= 29) return field - 2;
    return -1;
}

void AppendUtf8(std::string& out, uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendJson(std::string& out, const std::string& text) {
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
}

}  // namespace

std::span<const Caption> CaptionTable() { return kTable; }

std::string JohabToUtf8(const std::string& johab) {
    std::string out;
    for (size_t p = 0; p < johab.size(); ++p) {
        const auto lead = static_cast<uint8_t>(johab[p]);
        if (lead < 128) {
            out += static_cast<char>(lead);
            continue;
        }
        if (p + 1 >= johab.size()) {
            AppendUtf8(out, 0xFFFD);
            break;
        }
        const int code = (lead << 8) | static_cast<uint8_t>(johab[++p]);
        const int initial = InitialPlace((code >> 10) & 31);
        const int medial = MedialPlace((code >> 5) & 31);
        const int final = FinalPlace(code & 31);
        if (initial < 0 || medial < 0 || final < 0) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, 0xAC00 + static_cast<uint32_t>((initial * 21 + medial) * 28 + final));
        }
    }
    return out;
}

bool HasHangul(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 128; });
}

const char* PictureCaption(const std::string& name, int frame) {
    const std::string file = Upper(name);
    const std::string framed = file + ":" + std::to_string(frame);
    const char* whole = nullptr;
    for (const Caption& row : kTable) {
        if (row.picture == nullptr) continue;
        const std::string key = Upper(row.picture);
        if (key == framed) return row.english;
        if (key == file) whole = row.english;
    }
    return whole;
}

const char* TextCaption(const std::string& johab) {
    const std::string text = JohabToUtf8(johab);
    for (const Caption& row : kTable)
        if (row.picture == nullptr && text == row.korean) return row.english;
    return nullptr;
}

std::string CaptionTableJson() {
    std::string pictures, texts;
    for (const Caption& row : kTable) {
        std::string& list = row.picture != nullptr ? pictures : texts;
        list += list.empty() ? "\n    " : ",\n    ";
        AppendJson(list, row.picture != nullptr ? row.picture : row.korean);
        list += ": ";
        AppendJson(list, row.english);
    }
    return "{\n  \"pictures\": {" + pictures + "\n  },\n  \"texts\": {" + texts + "\n  }\n}\n";
}

void CaptionBoard::Set(const std::string& english) {
    std::lock_guard lock(mutex_);
    if (english == text_) return;
    text_ = english;
    ++serial_;
}

std::string CaptionBoard::Text() const {
    std::lock_guard lock(mutex_);
    return text_;
}

uint64_t CaptionBoard::Serial() const {
    std::lock_guard lock(mutex_);
    return serial_;
}

void CaptionEvents::Event(uint64_t at_us, const std::string& event) {
    // Back in text mode, the pictures are gone.
    if (event == "mode text") board_.Set("");
    if (next_) next_->Event(at_us, event);
}

void CaptionEvents::SceneEntered(int count, const std::string& name, const platform::ScreenState& screen) {
    board_.Set("");
    if (next_) next_->SceneEntered(count, name, screen);
}

void CaptionEvents::PollPassed(uint64_t now_us, const platform::ScreenState& screen) {
    if (next_) next_->PollPassed(now_us, screen);
}

void CaptionEvents::OutputCommitted(const std::string& path) {
    if (next_) next_->OutputCommitted(path);
}

void CaptionEvents::TextDrawn(uint64_t at_us, const std::string& text) {
    if (const char* english = TextCaption(text)) {
        board_.Set(english);
    } else if (!text.empty() && !line_.empty() && line_.find(text) != std::string::npos) {
        if (const char* line_english = TextCaption(line_)) board_.Set(line_english);
    }
    if (next_) next_->TextDrawn(at_us, text);
}

void CaptionEvents::DataTextRead(uint64_t at_us, const std::string& text) {
    if (HasHangul(text)) line_ = text;
    if (next_) next_->DataTextRead(at_us, text);
}

void CaptionEvents::PictureShown(uint64_t at_us, const std::string& name, int frame) {
    if (const char* english = PictureCaption(name, frame)) board_.Set(english);
    if (next_) next_->PictureShown(at_us, name, frame);
}

bool CaptionsOnByDefault(const std::function<const char*(const char*)>& getenv) {
    if (const char* off = getenv("MK3_NO_CAPTIONS"); off != nullptr && *off != '\0') return false;
    // The language the host's own words are in, so that the two agree.
    const std::string list = LanguageList(getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"));
    const std::string language = list.substr(0, list.find(':'));
    const bool korean = language.rfind("ko", 0) == 0 &&
                        (language.size() == 2 || !std::isalpha(static_cast<unsigned char>(language[2])));
    return !korean;
}

}  // namespace host

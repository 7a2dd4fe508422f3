// The start-up checks on the text screen: the data files, the display
// adapter, free memory and the mouse driver; then the first pair of fonts.
#include "scenes/startup_check.h"

#include <cmath>

#include "platform/builtin_data.h"
#include "platform/console.h"
#include "platform/file_names.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/program_end.h"
#include "platform/system.h"
#include "text/fonts.h"

namespace {

const std::string kTitle = "MORAVINKA 3 - Let's make our faces with me!";
constexpr int32_t kLowMemory = 3000;
constexpr int16_t kMessageColumn = 3;

int Rounded(double value) { return static_cast<int>(std::nearbyint(value)); }

void Write(int16_t row, int16_t column, const std::string& text) {
    SetCursor(row, column);
    PrintLine(text);
}

// A failed check ends the run with its message left on the screen; the
// reason goes to standard error as well, for whoever started the program
// from a terminal or a menu.
[[noreturn]] void Stop(const std::string& reason) { EndProgram(1, "start-up check: " + reason); }

// A missing file, said with the folder it was looked for in, which the
// screen has no room for.
[[noreturn]] void StopMissing(const std::string& name) { Stop(name + " not found in " + platform::ReadFolder()); }

}  // namespace

// The title between quotes, centred in the 80 columns.
std::string QuotedTitleBar() {
    const double half = (kTitle.size() + 1) / 2.0;
    return std::string(Rounded(39 - half), ' ') + "\"" + kTitle + "\"" + std::string(Rounded(40 - half), ' ');
}

void StartupCheck() {
    for (int i = 0; i < 25; ++i) {
        PrintLine("");
        DelayMicro(3000);
    }
    SetTextColor(15, 1);
    SetCursor(1, 1);
    PrintLine(QuotedTitleBar());
    SetTextColor(7, 0);

    const int16_t count = ReadDataNumber();
    for (int16_t i = 0; i < count; ++i) {
        const std::string name = ReadDataText();
        if (FileExists(name) == 1) {
            Write(3, kMessageColumn, "Found " + name);
            continue;
        }
        Write(3, kMessageColumn, "Error.          ");
        Write(4, kMessageColumn, name + " not found.");
        StopMissing(name);
    }
    Write(3, kMessageColumn, "All files existed.");

    const std::string adapter = DetectAdapter();
    if (adapter == "VGA" || adapter == "CGA") {
        Write(4, kMessageColumn, "Graphic card is OK.");
    } else {
        Write(4, kMessageColumn, "Error.          ");
        Write(5, kMessageColumn, "Only VGA or CGA.");
        Stop("the display is not VGA or CGA");
    }

    if (FreeMemory() < kLowMemory) {
        // Low memory is worth a warning, not an end.
        Write(5, kMessageColumn, "Error.");
        Write(6, kMessageColumn, "Free memory is very low.");
    } else {
        Write(5, kMessageColumn, "Free memory is OK.");
    }

    int16_t status = 0, buttons = 0;
    MouseReset(status, buttons);
    if (status == 0) {
        Write(6, kMessageColumn, "Error.");
        Write(7, kMessageColumn, "Mouse driver not installed.");
        Stop("no mouse driver");
    }
    Write(6, kMessageColumn, "Mouse driver installed.");

    SetScreenMode(GraphicsMode);
}

void LoadFonts(const std::string& hangul_font, const std::string& english_font) {
    const int16_t hangul_found = FileExists(hangul_font);
    const int16_t english_found = FileExists(english_font);
    if (hangul_found == 0 || english_found == 0) {
        SetScreenMode(TextMode);
        SetTextColor(15, 1);
        const std::string blanks(Rounded(40 - kTitle.size() / 2.0), ' ');
        PrintLine(blanks + kTitle + blanks);
        SetTextColor(7, 0);
        Write(3, 2, "Error.");
        Write(4, 2, "Font file not found.");
        StopMissing(hangul_found == 0 ? hangul_font : english_font);
    }
    LoadHangulFont(hangul_font);
    LoadEnglishFont(english_font);
}

// The ending: fade out from whatever is on the screen, then the closing
// text on the text screen.
#include "palette/fades.h"
#include "palette/palette.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/periodic_event.h"
#include "platform/program_end.h"
#include "scenes/scenes.h"
#include "scenes/startup_check.h"

void EndingScene() {
    IndicatorTimerOff();
    // Start the fade from the colours really shown, not from CurPal.
    int16_t first = 0, last = 15;
    ReadDacRange(first, last);
    MouseHide();
    FadeOut(10000);
    SetScreenMode(TextMode);
    CloseFile();
    ClearScreen();
    SetTextColor(15, 1);
    PrintLine(QuotedTitleBar());
    SetTextColor(7, 0);
    SetCursor(3, 3);
    PrintLine(std::string("Thank you for using '") + "MK3" + "'.");
    SetCursor(4, 3);
    PrintLine("");
    SetCursor(5, 3);
    PrintLine("Always For The Best Forever");
    EndProgram(0);
}

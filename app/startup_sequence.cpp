// The start-up sequence: runs once, from the program's start to its end.
#include "app/startup_sequence.h"

#include "face/boards.h"
#include "face/indicator.h"
#include "palette/palette.h"
#include "platform/periodic_event.h"
#include "platform/poll_point.h"
#include "scenes/scenes.h"
#include "scenes/startup_check.h"
#include "text/johab.h"

namespace {

// Each routine of the sequence is announced to the platform as it starts,
// for the trace and the snapshots.
void Run(const char* name, void (*routine)()) {
    SceneEntry(name);
    routine();
}

}  // namespace

void StartupSequence() {
    // The global tables start zeroed; the strips need storage of their own.
    CreateIndicatorStrips();
    FillJamoTables();
    ArmIndicatorTimer();
    Run("StartupCheck", StartupCheck);
    SceneEntry("LoadFonts");
    LoadFonts("HAN1.FNT", "ENG1.FNT");
    Run("BlackoutDac", BlackoutDac);
    Run("LogoScene", LogoScene);
    Run("LoadIndicatorImages", LoadIndicatorImages);
    Run("TitleScene", TitleScene);
    Run("Board0Scene", Board0Scene);
    Run("IndicatorTimerOn", IndicatorTimerOn);
    Run("Board1Scene", Board1Scene);
    Run("Board2Scene", Board2Scene);
    Run("Board3Scene", Board3Scene);
    Run("Board4Scene", Board4Scene);
    Run("Board5Scene", Board5Scene);
    Run("RevealScene", RevealScene);
    Run("FinaleScene", FinaleScene);
    Run("EndingScene", EndingScene);
}

// The title: the tagline sweeps in as a five-letter comet beside the circle
// while colour 15 pulses; then the title picture with its outlined title
// line fades in, holds, and the screen fades to white.
#include "palette/fades.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "picture/image_blocks.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scenes/scenes.h"
#include "text/draw_text.h"

namespace {

const std::string kSweepText = "Let's make our faces with me!";
const std::string kTitleLine = "MORAVINKA 3 - Let's make our faces with me!";
constexpr int16_t kSweepY = 200;
constexpr int16_t kSweepFrames = 37;

// Letter k (from 1) of the sweep, always at its own fixed place.
void DrawSweepLetter(int letter, int16_t colour) {
    if (letter < 1 || letter > static_cast<int>(kSweepText.size())) return;
    int16_t x = static_cast<int16_t>(192 + 8 * letter);
    DrawText(x, kSweepY, kSweepText.substr(letter - 1, 1), colour, -1);
}

void DrawTitleLine(int16_t x, int16_t y, int16_t colour) { DrawText(x, y, kTitleLine, colour, -1); }

}  // namespace

void TitleScene() {
    FillBox(0, 0, 639, 479, 0);
    LoadPresetPalette(1);
    SetPalEntry(15, 0, 0, 0, 0);
    ShowPalLevel(63);

    ImageStrip circle = CreateStrip(3744, 3);
    LoadImageFrames("CIRCLE.SPR", circle);
    PutImageFrame(395, 165, 2, circle, 1);
    FreeStrip(circle);

    for (int d = 1; d <= kSweepFrames; ++d) {
        // The comet: the newest letter lightest, each older one darker,
        // the oldest painted over in the background colour.
        if (d > 5) DrawSweepLetter(d - 5, 0);
        if (d > 4) DrawSweepLetter(d - 4, 5);
        if (d > 3) DrawSweepLetter(d - 3, 4);
        if (d > 2) DrawSweepLetter(d - 2, 3);
        if (d > 1) DrawSweepLetter(d - 1, 2);
        if (d < 32) DrawSweepLetter(d, 1);
        if (d <= 16) {
            const int16_t g = static_cast<int16_t>(4 * d - 1);
            SetPalEntry(15, g, g, g, 1);
        } else if (d <= 32) {
            const int16_t g = static_cast<int16_t>(64 - 4 * (d - 16));
            SetPalEntry(15, g, g, g, 1);
        }
        DelayMicro(30000);
        DelayMicro(30000);
    }
    WaitSeconds(1);

    for (int16_t c = 5; c >= 1; --c) {
        int16_t x = 200;
        DrawText(x, kSweepY, kSweepText, c, -1);
        DelayMicro(30000);
    }
    SetPalEntry(15, 0, 0, 0, 1);
    FadeOut(30000);
    ClearScreen();
    SetPalEntry(15, 63, 63, 63, 0);

    LoadAndPutImage(170, 90, "TITLE0.SPR", 1);
    // A grey outline one pixel around the white title line.
    DrawTitleLine(293, 460, 10);
    DrawTitleLine(295, 460, 10);
    DrawTitleLine(294, 459, 10);
    DrawTitleLine(294, 461, 10);
    DrawTitleLine(294, 460, 15);
    FadeIn(30000);
    WaitSeconds(3);
    FadeToColor(63, 63, 63, 30000);
}

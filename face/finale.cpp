// The finale: the picked parts are laid over the shaded face and smoothed,
// a small animation sways until the user clicks, rings close in while the
// screen turns white, and the afterword is typed out on a page of its own.
#include <cmath>
#include <string>

#include "face/boards.h"
#include "face/face_state.h"
#include "face/finale.h"
#include "palette/fades.h"
#include "palette/palette.h"
#include "picture/image_blocks.h"
#include "platform/builtin_data.h"
#include "platform/graphics.h"
#include "platform/mouse.h"
#include "platform/system.h"
#include "text/draw_text.h"
#include "text/fonts.h"

namespace {

// Frame c of a part file is the mask of option c, frame c + 3 its image.
// Board 2's pick chooses two layers: one under all others, one over them.
struct PartLayer {
    const char* file;
    const int16_t* choice;
    int16_t x;
    int16_t y;
};
const PartLayer kLayers[] = {
    {"DATA1.SPR", &Choice2, 286, 179}, {"DATA3.SPR", &Choice3, 286, 179}, {"DATA4.SPR", &Choice4, 286, 179},
    {"DATA5.SPR", &Choice5, 286, 205}, {"DATA2.SPR", &Choice2, 286, 179},
};

ImageStrip PromptStripA;  // ANI2.SPR
ImageStrip PromptStripB;  // ANI3.SPR

// One run of the click prompt: frame i of the run is put at x0 + 2i.
struct PromptPhase {
    const ImageStrip* strip;
    int16_t frames[5];
    int16_t count;
    int16_t x0;
};
const PromptPhase kPhaseA{&PromptStripA, {1, 2, 3, 4, 5}, 5, 510};
const PromptPhase kPhaseB{&PromptStripB, {1, 2, 3, 4}, 4, 520};
const PromptPhase kPhaseC{&PromptStripB, {4, 3, 2, 1}, 4, 518};
const PromptPhase kPhaseD{&PromptStripA, {5, 4, 3, 2, 1}, 5, 508};
constexpr int16_t kPromptY = 350;

constexpr int16_t kWhite = 63;

// The afterword page's goal over the reveal's black one; entries 0 and 5
// stay black.
const PalEntry kAfterwordEntries[] = {
    {1, 13, 33, 63},
    {2, 23, 43, 63},
    {3, 33, 53, 63},
    {4, kWhite, kWhite, kWhite},
    {6, 13, 13, 13},
    {7, 33, 33, 33},
    {8, 43, 43, 43},
    {9, 53, 53, 53},
    {10, kWhite, kWhite, kWhite},
    {11, kWhite, kWhite, kWhite},
    {12, kWhite, kWhite, kWhite},
    {13, 0, 0, 0},
    {14, 0, 0, 0},
    {15, kWhite, kWhite, kWhite},
};

// Palette entries 10 to 14 colour the framed picture of the afterword page.
struct PictureColours {
    int16_t level[5];
};
const PictureColours kAfterLine4{{kWhite, 0, 0, 0, kWhite}};
const PictureColours kAfterLine8{{0, 0, kWhite, kWhite, kWhite}};

// Returns 1 as soon as a read after a frame sees the left button alone.
int16_t PlayPromptPhase(const PromptPhase& phase) {
    for (int16_t i = 1; i <= phase.count; ++i) {
        PutImageFrame(phase.x0 + 2 * i, kPromptY, phase.frames[i - 1], *phase.strip, 1);
        DelayMicro(30000);
        DelayMicro(30000);
        int16_t buttons = 0, x = 0, y = 0;
        MouseStatus(buttons, x, y);
        if (buttons == LeftButton) return 1;
    }
    return 0;
}

// A click in the first phase only moves on to the second; in the others
// it ends the prompt.
void WaitForClick() {
    PromptStripA = CreateStrip(3920, 6);
    PromptStripB = CreateStrip(3920, 5);
    LoadImageFrames("ANI2.SPR", PromptStripA);
    LoadImageFrames("ANI3.SPR", PromptStripB);
    for (;;) {
        PlayPromptPhase(kPhaseA);
        if (PlayPromptPhase(kPhaseB) == 1) break;
        if (PlayPromptPhase(kPhaseC) == 1) break;
        if (PlayPromptPhase(kPhaseD) == 1) break;
    }
    FillBox(520, 350, 620, 450, 0);
}

void LayCircleFrame() {
    ImageStrip strip = CreateStrip(3744, 3);
    LoadImageFrames("CIRCLE.SPR", strip);
    PutImageFrame(276, 180, 1, strip, 3);
    PutImageFrame(276, 180, 2, strip, 5);
    FreeStrip(strip);
}

int16_t RaiseLevel(int16_t level) { return level < kWhite ? level + 1 : level; }

// Drawn unseen under the white palette, then brought in from white.
void ShowAfterwordPage() {
    DrawAfterwordPage();
    for (const PalEntry& e : kAfterwordEntries) SetGoalEntry(e.index, e.red, e.green, e.blue);
    ConvergeToGoal(30000);
    LoadEnglishFont("ENG2.FNT");
    LoadHangulFont("HAN2.FNT");
}

void SwitchPictureColours(const PictureColours& colours) {
    for (int16_t i = 0; i < 5; ++i) SetGoalEntry(10 + i, colours.level[i], colours.level[i], colours.level[i]);
    ConvergeToGoal(30000);
}

// DrawText moves the pen it is given; every piece here has a fixed place.
void TextAt(int16_t x, int16_t y, const std::string& text, int16_t colour) { DrawText(x, y, text, colour, -1); }

// Bytes p and p + 1 of the line (counted from 1); one byte at the end,
// nothing past it. Syllables start at odd bytes, so no piece splits one.
std::string Piece(const std::string& line, int16_t p) {
    if (p > static_cast<int16_t>(line.size())) return "";
    return line.substr(p - 1, 2);
}

// The piece starting at byte p always stands at x = 8p + 80, on line k's
// baseline y = 30k + 60.
int16_t PieceX(int16_t p) { return 8 * p + 80; }
int16_t LineY(int16_t k) { return 30 * k + 60; }

void BlinkCursor(int16_t x, int16_t y) {
    for (int16_t blink = 1; blink <= 4; ++blink) {
        TextAt(x, y, "_", 3);
        for (int16_t i = 1; i <= 4; ++i) DelayMicro(30000);
        TextAt(x, y, "_", 0);
        for (int16_t i = 1; i <= 4; ++i) DelayMicro(30000);
    }
}

void TypeAfterword() {
    for (int16_t k = 1; k <= 11; ++k) {
        const std::string line = ReadDataText();
        TypeAfterwordLine(k, line);
        if (k == 4) {
            SwitchPictureColours(kAfterLine4);
        } else if (k == 8) {
            SwitchPictureColours(kAfterLine8);
        } else {
            BlinkCursor(PieceX(static_cast<int16_t>(line.size()) + 1), LineY(k));
        }
    }
}

// Entry 5 is black when the signature is put, so it fades in as entry 5
// rises to white.
void SignAfterword() {
    LoadAndPutImage(435, 445, "AFTB.SPR", 1);
    for (int16_t i = 1; i <= 63; ++i) {
        SetPalEntry(5, i, i, i, 1);
        DelayMicro(30000);
    }
}

}  // namespace

void DrawAfterwordPage() {
    FillBox(0, 0, 639, 479, 0);
    FillBox(50, 50, 250, 250, 15);
    DrawBox(48, 48, 252, 252, 9);
    DrawBox(45, 45, 255, 255, 8);
    DrawBox(41, 41, 259, 259, 7);
    DrawBox(36, 36, 264, 264, 6);
    LoadAndPutImage(92, 120, "FACES.SPR", 1);
}

void GetAfterwordPalette(int16_t stage, Palette& pal) {
    for (int16_t i = 0; i < 16; ++i) pal.red[i] = pal.green[i] = pal.blue[i] = 0;
    for (const PalEntry& e : kAfterwordEntries) {
        pal.red[e.index] = e.red;
        pal.green[e.index] = e.green;
        pal.blue[e.index] = e.blue;
    }
    const PictureColours* colours = nullptr;
    if (stage == AfterwordLine4) colours = &kAfterLine4;
    if (stage == AfterwordLine8 || stage == AfterwordSigned) colours = &kAfterLine8;
    if (colours != nullptr)
        for (int16_t i = 0; i < 5; ++i) pal.red[10 + i] = pal.green[10 + i] = pal.blue[10 + i] = colours->level[i];
    // SignAfterword raises entry 5 to white.
    if (stage == AfterwordSigned) pal.red[5] = pal.green[5] = pal.blue[5] = kWhite;
}

void LayFaceParts() {
    ImageStrip strip = CreateStrip(3172, 7);
    for (const PartLayer& layer : kLayers) {
        LoadImageFrames(layer.file, strip);
        PutImageFrame(layer.x, layer.y, *layer.choice, strip, 3);
        PutImageFrame(layer.x, layer.y, *layer.choice + 3, strip, 5);
    }
    FreeStrip(strip);
}

// In place, row by row: the north and west neighbours have already been
// smoothed, the south and east ones not yet. With preset palette 4 the
// colour indices run in order of brightness, so averaging indices softens
// the edges. Halves round to even (nearbyint in the default mode).
void SmoothFace() {
    for (int16_t y = 174; y <= 274; ++y) {
        for (int16_t x = 282; x <= 380; ++x) {
            const int16_t c = GetPixel(x, y);
            const int16_t n = GetPixel(x, y - 1);
            const int16_t w = GetPixel(x - 1, y);
            const int16_t s = GetPixel(x, y + 1);
            const int16_t e = GetPixel(x + 1, y);
            SetPixel(x, y, static_cast<int16_t>(std::nearbyint((2 * c + n + w + s + e) / 6.0)));
        }
    }
}

// The rings close in from beyond the screen edge while every entry climbs
// one unit per ring; after 63 rings the whole palette is white.
void CloseInRings() {
    for (int16_t u = 1; u <= 63; ++u) {
        DrawCircle(317, 220, 7 * (64 - u), 15);
        for (int16_t i = 0; i <= 15; ++i) {
            CurPal.red[i] = RaiseLevel(CurPal.red[i]);
            CurPal.green[i] = RaiseLevel(CurPal.green[i]);
            CurPal.blue[i] = RaiseLevel(CurPal.blue[i]);
            SetPalEntry(i, CurPal.red[i], CurPal.green[i], CurPal.blue[i], 1);
        }
        DelayMicro(100 * u);
    }
}

// Two bytes a step: each new piece is white with a black shadow, then
// cools through colours 3, 2 and 1 over the next three steps.
void TypeAfterwordLine(int16_t k, const std::string& line) {
    const int16_t n = static_cast<int16_t>(line.size());
    const int16_t y = LineY(k);
    for (int16_t j = 1; j <= n + 6; j += 2) {
        if (j < n) {
            TextAt(PieceX(j) + 1, y + 1, Piece(line, j), 0);
            TextAt(PieceX(j), y, Piece(line, j), 4);
        }
        if (j > 1) TextAt(PieceX(j - 2), y, Piece(line, j - 2), 3);
        if (j > 3) TextAt(PieceX(j - 4), y, Piece(line, j - 4), 2);
        if (j > 5) TextAt(PieceX(j - 6), y, Piece(line, j - 6), 1);
        DelayMicro(30000);
    }
}

void FinaleScene() {
    LayFaceParts();
    SmoothFace();
    WaitForClick();
    LayCircleFrame();
    CloseInRings();
    ShowAfterwordPage();
    TypeAfterword();
    SignAfterword();
    WaitSeconds(5);
    FreeStrip(PromptStripA);
    FreeStrip(PromptStripB);
}

// The logo: a band with the wordmark fades in, holds, bleaches to a white
// silhouette and fades out quickly.
#include "palette/fades.h"
#include "palette/palette.h"
#include "palette/presets.h"
#include "picture/image_blocks.h"
#include "platform/graphics.h"
#include "platform/system.h"
#include "scenes/scenes.h"

namespace {
constexpr int16_t kFullLevel = 63;

void RaiseLevel(int16_t& level) {
    if (level < kFullLevel) ++level;
}
}  // namespace

void LogoScene() {
    LoadPresetPalette(2);
    FillBox(0, 190, 639, 273, 1);
    LoadAndPutImage(175, 200, "LOGO.SPR", 1);
    FadeIn(30000);
    WaitSeconds(3);

    // Bleach every colour but the black background towards white.
    for (int step = 0; step < 63; ++step) {
        for (int16_t i = 1; i <= 15; ++i) {
            RaiseLevel(CurPal.red[i]);
            RaiseLevel(CurPal.green[i]);
            RaiseLevel(CurPal.blue[i]);
            WriteDacEntry(i, CurPal.red[i], CurPal.green[i], CurPal.blue[i]);
        }
        DelayMicro(30000);
        DelayMicro(30000);
    }
    FadeOut(5000);
}

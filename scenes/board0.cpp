// The introductory board: the backdrop all five face boards share, drawn
// unseen while the palette is white.
#include "picture/image_blocks.h"
#include "platform/graphics.h"
#include "scenes/scenes.h"

void Board0Scene() {
    // Bevelled frame over the whole screen: light top and left, dark right
    // and bottom, middle-grey face.
    DrawBox(0, 0, 640, 480, 14);
    DrawBox(1, 1, 639, 479, 10);
    FillBox(1, 1, 638, 478, 12);
    // The sunken panel edge.
    DrawBox(34, 99, 606, 473, 10);
    DrawBox(35, 100, 606, 473, 14);

    for (int16_t r = 1; r <= 4; ++r)
        for (int16_t c = 0; c <= 5; ++c)
            LoadAndPutImage(static_cast<int16_t>(95 * c + 35), static_cast<int16_t>(93 * r + 7), "BACK.SPR", 1);
    LoadAndPutImage(62, 15, "MK3.SPR", 1);

    ImageStrip panels = CreateStrip(5152, 6);
    LoadImageFrames("BOARD0.SPR", panels);
    for (int16_t k = 1; k <= 5; ++k) PutImageFrame(static_cast<int16_t>(110 * k - 50), 340, k, panels, 1);
    FreeStrip(panels);
}

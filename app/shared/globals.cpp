/*
 * Holds the shared tables; CreateGlobalTables must run before LoadIndicatorImages, which reads its
 * frames into the two strips.
 */
#include "app/shared/globals.h"

int16_t HanFont[5761];
int16_t EngFont[4097];
int16_t JohabIndex[3][32];
int16_t MedialBank[2][20];
int16_t VowelBank[3][22];
Palette CurPal;
Palette GoalPal;
ImageStrip IndicatorA;
ImageStrip IndicatorB;
int16_t SliderVal[4];

void CreateGlobalTables() {
    IndicatorA = CreateStrip(1252, 6);
    IndicatorB = CreateStrip(1252, 6);
}

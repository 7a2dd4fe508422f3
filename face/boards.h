// The five face-making boards, the reveal and the finale.
#pragma once
#include "palette/palette.h"

void Board1Scene();
void Board2Scene();
void Board3Scene();
void Board4Scene();
void Board5Scene();
void RevealScene();
void FinaleScene();

// The palette boards 1 to 5 are shown in, for the art tools: preset 1, which
// the title leaves on the screen, with the boards' own entries over it.
void GetBoardPalette(Palette& pal);

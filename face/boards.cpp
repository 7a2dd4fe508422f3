// Not yet built: filled in by its own change.
#include "face/boards.h"

void Board1Scene() {}
void Board2Scene() {}
void Board3Scene() {}
void Board4Scene() {}
void Board5Scene() {}
void RevealScene() {}
void FinaleScene() {}

// The five face-making boards, the reveal and the finale.
#pragma once

void Board1Scene();
void Board2Scene();
void Board3Scene();
void Board4Scene();
void Board5Scene();
void RevealScene();
void FinaleScene();

// The opening and closing scenes.
#pragma once

void LogoScene();
void TitleScene();
void Board0Scene();
[[noreturn]] void EndingScene();

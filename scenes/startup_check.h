// The text-screen checks at start-up and the loading of the first fonts.
#pragma once
#include <string>

void StartupCheck();
void LoadFonts(const std::string& hangul_font, const std::string& english_font);

// The title bar of the check and ending screens: the title in quotes,
// centred in the 80 columns.
std::string QuotedTitleBar();

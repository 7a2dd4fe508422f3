// The program's built-in list of data items, read front to back once per
// run: the jamo table numbers, the start-up file list, the afterword lines.
#pragma once
#include <cstdint>
#include <string>

int16_t ReadDataNumber();
std::string ReadDataText();

// Back to the first item (for tests only; the program never rewinds).
void RewindBuiltinData();

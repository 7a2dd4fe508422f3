// The spine of the program: tables, built-in data, the periodic event and
// the scenes in their fixed order.
#pragma once

void StartupSequence();

// Step two of the sequence: the jamo tables from the built-in data.
void FillJamoTables();

// The spine of the program: tables, built-in data, the periodic event and
// the scenes in their fixed order.
#pragma once

void StartupSequence();

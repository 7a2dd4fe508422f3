// The one-second periodic event that drives the indicator animation. Its
// handler runs at poll points on the program's own thread, never re-entered.
#pragma once

void ArmIndicatorTimer();
void IndicatorTimerOn();
void IndicatorTimerOff();
void PollEvents();

// For tests: forget all state, as at program start.
void ResetPeriodicEvent();
// For tests: replace the handler that ArmIndicatorTimer installs.
void SetTickHandlerForTest(void (*handler)());

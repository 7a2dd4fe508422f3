// The one-second periodic event (the program's indicator timer). Its
// handler runs at poll points on the program's own thread, never re-entered.
#pragma once

// Installs handler (unless a test's is installed already) with the event
// off, and makes the poll points serve it.
void ArmPeriodicEvent(void (*handler)());
void IndicatorTimerOn();
void IndicatorTimerOff();
void PollEvents();

// For tests: forget all state, as at program start.
void ResetPeriodicEvent();
// For tests: a handler that ArmPeriodicEvent keeps in place of its own.
void SetTickHandlerForTest(void (*handler)());

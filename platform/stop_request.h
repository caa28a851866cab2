#pragma once

// A request from outside the program, a signal, to end the run as closing the window does:
// the console stops, the program unwinds through its own loops and the outputs are written.
// The runner's signal handlers set it; the console and the window's wait read it.

// Records that `signalNumber` asked the run to end; safe inside a signal handler and from
// another thread (Windows calls its console-control handler on a thread of its own).
void requestStop(int signalNumber) noexcept;
// The signal that asked the run to end, or 0.
int stopRequest() noexcept;
// Forgets a request, for a new run in the same process.
void clearStopRequest() noexcept;

// Whether a stop signal ends the program at once rather than asking (set while a
// StopEndsProgram of platform/stop_signals.h lives); as safe as the request itself.
void setStopEndsProgram(bool endsProgram) noexcept;
bool stopEndsProgram() noexcept;

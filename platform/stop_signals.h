#pragma once

#include <memory>
#include <string_view>

#include "platform/stop_request.h"

// While it lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the run to stop (see
// platform/stop_request.h) instead of killing the program, so a run ended by Ctrl+C, Ctrl+\,
// `kill` or a closed terminal writes its outputs as closing the window does; SIGPIPE is
// ignored, so a reader of a trace that goes away is a write error. The handlers before it are
// restored at its end. On Windows, Ctrl+C and Ctrl+Break ask as SIGINT does, closing the
// console as SIGHUP, logging off or shutting down as SIGTERM, with the same exit codes.
class StopSignals {
  public:
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

  private:
    struct Previous;  // what it replaced, as the platform keeps it
    std::unique_ptr<Previous> previous_;
};

// While it lives (inside a StopSignals), a stop signal ends the program at once with the
// signal's exit code instead of asking the run to stop. For the opening of a window, before
// the run and its outputs begin: the display's library may wait there without end (SDL waits
// for a window manager to map the window, and some never do) and never looks at a request.
class StopEndsProgram {
  public:
    StopEndsProgram() { setStopEndsProgram(true); }
    StopEndsProgram(const StopEndsProgram&) = delete;
    StopEndsProgram& operator=(const StopEndsProgram&) = delete;
    ~StopEndsProgram() { setStopEndsProgram(false); }
};

// The exit status of a run that `signalNumber` ended: 128 + the number, as a shell reports a
// program it killed (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131
// SIGQUIT).
inline int exitStatusOfSignal(int signalNumber) {
    return 128 + signalNumber;
}

// The exit codes of the runs a stop ended and what ended them, as a system has them: for
// --help (`help`, a '\n' between its lines) and the manuals (`about`, `code` in backticks).
struct StopExitCodes {
    std::string_view codes;
    std::string_view help;
    std::string_view about;
};
// Linux's signals.
inline constexpr StopExitCodes kSignalStopExitCodes{
    "130, 143, 129, 131",
    "SIGINT, SIGTERM, SIGHUP, SIGQUIT ended the run\n(its outputs written as at any end)",
    "SIGINT (Ctrl+C), SIGTERM, SIGHUP or SIGQUIT (`Ctrl+\\`) ended the run; as when the "
    "window "
    "is closed, the trace, recording, screenshot and frames are written first"};
// Windows' console events.
inline constexpr StopExitCodes kConsoleStopExitCodes{
    "130, 129, 143",
    "Ctrl+C or Ctrl+Break, closing the console,\n"
    "logging off or shutting down ended the run\n(its outputs written as at any end)",
    "Ctrl+C or Ctrl+Break (130), closing the console (129), logging off or shutting down (143) "
    "ended the run; the trace, recording, screenshot and frames are written first"};
// This system's.
const StopExitCodes& stopExitCodes();

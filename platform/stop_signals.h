#pragma once

#include <memory>
#include <string_view>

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
    StopEndsProgram();
    StopEndsProgram(const StopEndsProgram&) = delete;
    StopEndsProgram& operator=(const StopEndsProgram&) = delete;
    ~StopEndsProgram();
};

// The exit status of a run that `signalNumber` ended: 128 + the number, as a shell reports a
// program it killed (130 SIGINT, 143 SIGTERM, 129 SIGHUP, 131
// SIGQUIT).
inline int exitStatusOfSignal(int signalNumber) {
    return 128 + signalNumber;
}

// The exit codes of the runs a stop ended, for --help: "130, 143, 129, 131 when SIGINT,
// SIGTERM, SIGHUP, SIGQUIT\nended the run" (on Windows, of Ctrl+C and the console's events).
std::string_view stopExitCodesText();

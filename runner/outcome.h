#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/stop_request.h"
#include "platform/stop_signals.h"

// How every function of the runner that can fail says so. It returns a Failure (when it has
// nothing else to give) or a Result<T> (its value, or a Failure). A Failure carries the exit
// code the program ends with because of it and the one line that tells the user why; the line
// is empty when there is nothing to add (a signal ended it, and the exit code says so).

// The program's exit codes, as its --help lists them.
inline constexpr int kExitDone = 0;
inline constexpr int kExitFileOrDisplay = 1;  // an input unread, an output unwritten, no display
inline constexpr int kExitBadInput = 2;       // a bad command line, key text or recording

struct Failure {
    int exitCode = kExitDone;  // kExitDone: no failure
    std::string message;       // one line, without the program's name
    explicit operator bool() const { return exitCode != kExitDone; }
};

// The ending of a run that a signal stopped: its exit code, and nothing to say.
inline Failure stoppedBySignal() {
    return {exitStatusOfSignal(stopRequest()), {}};
}

// Says that a Result was given a Failure with exit code kExitDone, and aborts.
[[noreturn]] inline void refuseFailureWithoutExitCode() {
    std::fputs("Result: a failure needs an exit code other than 0\n", stderr);
    std::abort();
}

template <typename T>
class Result {
  public:
    Result(T value) : value_(std::move(value)) {}  // NOLINT: a value is a Result
    // A failure says why with an exit code other than kExitDone: one without would pass for
    // success where the caller hands it on, so it is refused as a fault of the program.
    Result(Failure failure) : failure_(std::move(failure)) {
        if (!failure_) refuseFailureWithoutExitCode();
    }
    explicit operator bool() const { return value_.has_value(); }
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return &*value_; }
    const T* operator->() const { return &*value_; }
    const Failure& failure() const { return failure_; }

  private:
    std::optional<T> value_;
    Failure failure_;
};

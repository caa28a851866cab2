#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/atomic_file.h"
#include "runner/command_line.h"
#include "runner/outcome.h"
#include "services/backend.h"
#include "services/console.h"
#include "services/language.h"
#include "services/narration.h"

// The files a run writes: the trace as the run goes, every frame as it is shown, and at the
// end the screenshot and the recording. Each is an AtomicFile: whole or not at all, a device or
// FIFO written through; nothing temporary stays, however the run ends.
class RunOutputs {
  public:
    RunOutputs() = default;
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;
    ~RunOutputs() { abandon(); }

    // Checks every output the options name, before the run, as it will be written: exit 1 when
    // one cannot be written (a directory, a missing or unwritable folder, a name too long,
    // --frames naming a file), exit 2 when two name the same file or one names the recording
    // --play reads. Removes our temporaries of earlier runs beside them and makes the frames
    // folder.
    Failure prepare(const CommandLine& options);
    // One line for each output that is written in place because it may not be replaced.
    const std::vector<std::string>& notes() const { return notes_; }
    // Opens the trace, once the window (`window`, null headless) is open: a FIFO's reader is
    // waited for, a signal ends the wait with its exit code. In a window the wait lets the
    // window handle its events, closing it ends the wait too, and `say` is told once that an
    // output waits for its reader; a reader that lags is waited for alike.
    Failure openTrace(Backend* window, std::function<void(const std::string&)> say);
    // Sends the console's trace lines to the trace file and, headless, each shown picture to
    // the frames folder; an output that fails stops the run at once.
    void attach(Console& console, HeadlessBackend* headless);
    // The language the run speaks, which the recording names (German when never set).
    void setLanguage(Language language) { language_ = language; }
    // Writes what the run made; a Failure for each output that failed, in order. One that gave
    // up waiting for its reader because a signal stopped the run has the signal's exit code.
    // `narration` gives the captions, if the run had any.
    std::vector<Failure> finish(Console& console, Narration* narration);
    // Drops everything unfinished, and a frames folder made for a run that never began.
    void abandon();

  private:
    std::optional<std::string> screenshot_;
    std::optional<std::string> record_;
    std::optional<std::string> tracePath_;
    std::optional<std::string> framesDir_;
    std::optional<std::string> captions_;
    std::optional<std::string> frameTimes_;
    std::string frameTimesText_;
    bool madeFramesDir_ = false;
    bool began_ = false;
    AtomicFile trace_;
    std::string frameError_;
    std::function<bool()> pump_;
    std::function<void(const std::string&)> sayWaiting_;
    std::vector<std::string> notes_;
    Language language_ = Language::German;
};

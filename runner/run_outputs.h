#pragma once

#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "runner/command_line.h"
#include "services/atomic_file.h"
#include "services/console.h"

// The files a run writes: the trace as the run goes, every frame as it is shown, and at the
// end the screenshot and the recording. Each is an AtomicFile: whole or not at all, a device or
// FIFO written through; nothing temporary stays, however the run ends.
class RunOutputs {
  public:
    RunOutputs() = default;
    RunOutputs(const RunOutputs&) = delete;
    RunOutputs& operator=(const RunOutputs&) = delete;
    ~RunOutputs() { abandon(); }

    // Checks every output the options name, before the run: 1 when one cannot be written (a
    // directory, a missing or unwritable folder, a name too long, --frames naming a file), 2
    // when two name the same file or one names the recording --play reads. Then opens the
    // trace and makes the frames folder. Returns 0 or that exit code, with `error` set.
    int prepare(const CommandLine& options, std::string& error);
    // Sends the console's trace lines to the trace file and, headless, each shown picture to
    // the frames folder (a frame that cannot be written stops the run).
    void attach(Console& console, HeadlessBackend* headless);
    // Writes what the run made; the message of each output that failed, in order.
    std::vector<std::string> finish(const Console& console);
    // Drops everything unfinished, and a frames folder made for a run that never began.
    void abandon();

  private:
    std::optional<std::string> screenshot_;
    std::optional<std::string> record_;
    std::optional<std::string> framesDir_;
    bool madeFramesDir_ = false;
    bool began_ = false;
    AtomicFile trace_;
    std::string frameError_;
};

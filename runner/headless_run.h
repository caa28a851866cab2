#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/console.h"
#include "services/framebuffer.h"
#include "services/key_script.h"
#include "services/narration.h"

// The outcome of a headless run, for tests and tools.
struct HeadlessRun {
    std::vector<std::string> trace;  // every trace line, in order
    Framebuffer screen;              // the screen when the run ended
    int background = 0;
    double seconds = 0.0;  // the virtual clock at the end
    std::int64_t polls = 0;
};

struct HeadlessRunSettings {
    std::string keys;                 // as --keys
    std::optional<KeyScript> script;  // keys by poll (a recording); used instead of `keys`
    int settlePolls = 200;            // as --settle
    double pollIntervalSeconds = 0.001;
    bool traceFrames = false;  // add the "frame N" lines to the trace
    // Sees each picture shown, with the virtual clock when it was shown.
    std::function<void(const Framebuffer& screen, int background, double seconds)> onFrame;
    // Sees each trace line the program writes as it is written (the screen is then as the
    // line found it); frame lines do not pass here.
    std::function<void(std::string_view line)> onTrace;
    // Hears the run's texts and sounds (see narration.h), finished at the run's end.
    Narration* narration = nullptr;
    bool reducedFlashes = false;  // as --flashes reduced
};

// Runs `program` headless to its end (or until it settles) and returns what it showed and did.
// A malformed key text is a programming error of the test and aborts with its message.
HeadlessRun runHeadless(const std::function<void(Console&)>& program,
                        const HeadlessRunSettings& settings);

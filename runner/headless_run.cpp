/*
 * Runs a program on a console with a headless backend and returns what it left: trace, last
 * screen, background, clock and poll count. The keys come from a ready script or are parsed from
 * text first. Frame lines from the backend and the program's lines from the console go into one
 * trace, so they stand in the order they arrived.
 */
#include "runner/headless_run.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "backends/headless/headless_backend.h"

HeadlessRun runHeadless(const std::function<void(Console&)>& program,
                        const HeadlessRunSettings& settings) {
    ConsoleSettings consoleSettings;
    if (settings.script) {
        consoleSettings.script = settings.script;
    } else {
        // Parsed only without a script; a malformed text aborts before the program has started.
        KeyScriptParse parsed = parseKeyText(settings.keys);
        if (!parsed.script) {
            std::fprintf(stderr, "runHeadless: bad keys \"%s\": %s\n", settings.keys.c_str(),
                         parsed.error.c_str());
            std::abort();
        }
        consoleSettings.script = std::move(parsed.script);
    }
    consoleSettings.headless = true;
    consoleSettings.settlePolls = settings.settlePolls;
    consoleSettings.pollIntervalSeconds = settings.pollIntervalSeconds;
    consoleSettings.reducedFlashes = settings.reducedFlashes;

    HeadlessRun run;
    HeadlessBackend backend;
    // The "frame N" lines bypass the trace sink, so onTrace gets none of them.
    if (settings.traceFrames || settings.onFrame) {
        backend.onPresent = [&run, &settings, &backend](int frameNumber, const Framebuffer& screen,
                                                        int background) {
            if (settings.traceFrames) run.trace.push_back("frame " + std::to_string(frameNumber));
            if (settings.onFrame) settings.onFrame(screen, background, backend.nowSeconds());
        };
    }
    Console console(backend, consoleSettings);
    console.setTraceSink([&run, &settings](std::string_view line) {
        run.trace.emplace_back(line);
        if (settings.onTrace) settings.onTrace(line);
    });
    if (settings.narration != nullptr) console.setNarration(settings.narration);
    program(console);
    // Finished only once the program has returned, with the virtual clock as it then stands.
    if (settings.narration != nullptr) settings.narration->finish(backend.nowSeconds());
    run.screen = console.screen();
    run.background = console.background();
    run.seconds = backend.nowSeconds();
    run.polls = console.pollCount();
    return run;
}

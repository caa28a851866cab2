/*
 * Plays scripted keys into a single room on a headless console and keeps what the trace and the
 * screen showed. The run fills one result in two stages: the room's own picture and figure
 * position as soon as its transfer returns, then the final screen and state after any further
 * transfers. The query methods work afterwards on the recorded trace text, and the pixel counters
 * on the kept screens.
 */
#include "tests/game/lower_room_run.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "game/engine/room_framework.h"
#include "game/game.h"
#include "services/backends/headless/headless_backend.h"
#include "services/key_script.h"

bool LowerRun::traced(std::string_view line) const {
    return indexOf(line) >= 0;
}

int LowerRun::count(std::string_view line) const {
    int n = 0;
    for (const auto& l : trace) n += l == line ? 1 : 0;
    return n;
}

// Lines match whole, so "room 1" does not find "room 10". `from` must not be negative, as it
// indexes the trace directly.
int LowerRun::indexOf(std::string_view line, int from) const {
    for (int i = from; i < static_cast<int>(trace.size()); ++i) {
        if (trace[i] == line) return i;
    }
    return -1;
}

std::vector<Tone> LowerRun::tones(int from, int to) const {
    std::vector<Tone> result;
    const int end = to < 0 ? static_cast<int>(trace.size()) : to;
    for (int i = from; i < end; ++i) {
        Tone tone;
        // Both numbers must parse for a line to count, so "room 4" or "key p" is skipped.
        if (std::sscanf(trace[i].c_str(), "tone %d %lf", &tone.frequencyHz, &tone.durationTicks) ==
            2) {
            result.push_back(tone);
        }
    }
    return result;
}

std::vector<std::string> LowerRun::rooms() const {
    std::vector<std::string> result;
    for (const auto& l : trace) {
        if (l.starts_with("room ")) result.push_back(l);
    }
    return result;
}

LowerRunOptions keepScreenAt(std::string mark) {
    LowerRunOptions options;
    options.mark = std::move(mark);
    return options;
}

LowerRunOptions followOn() {
    LowerRunOptions options;
    options.follow = true;
    return options;
}

LowerRunOptions entryOnly() {
    LowerRunOptions options;
    options.settlePolls = 1;
    return options;
}

LowerRun runLowerRoom(const LowerStart& start, std::string_view keys,
                      const LowerRunOptions& options) {
    KeyScriptParse parsed = parseKeyText(keys);
    if (!parsed.script) {
        // Unparsable keys end the whole test process, not just the calling test.
        std::fprintf(stderr, "runLowerRoom: bad keys: %s\n", parsed.error.c_str());
        std::abort();
    }
    ConsoleSettings settings;
    settings.script = std::move(parsed.script);
    settings.headless = true;
    settings.settlePolls = options.settlePolls;
    settings.pollIntervalSeconds = kIdlePassSeconds;

    LowerRun result;
    HeadlessBackend backend;
    Console con(backend, settings);
    // Installed before the screen opens and the room runs; once `atMark` is set, later repeats of
    // the mark leave it alone.
    con.setTraceSink([&](std::string_view line) {
        result.trace.emplace_back(line);
        if (!result.atMark && !options.mark.empty() && line == options.mark) {
            result.atMark = con.screen();
        }
    });
    con.openScreen();
    Game g(con);
    g.figureRow = 22;
    g.figureCol = start.figureCol;
    if (start.setup) start.setup(g);

    result.next = runTransfer(g, Transfer::enterRoom(start.room));
    // Copied before following on, because later transfers draw on the same console and move the
    // same figure.
    result.picture = con.screen();
    result.pictureBackground = con.background();
    result.figureRow = g.figureRow;
    result.figureCol = g.figureCol;
    if (options.follow) runTransfers(g, result.next);
    result.screen = con.screen();
    result.background = con.background();
    result.progress = g.progress;
    result.program = g.program;
    return result;
}

int countInBox(const Framebuffer& screen, int x1, int y1, int x2, int y2, int colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
        for (int x = x1; x <= x2; ++x) n += screen.at(x, y) == colour ? 1 : 0;
    }
    return n;
}

int countInCell(const Framebuffer& screen, int row, int col, int colour) {
    // Cells count from 1 and are 8 by 14 pixels: (22, 12) covers x 88 to 95, y 294 to 307.
    const int x0 = 8 * (col - 1);
    const int y0 = 14 * (row - 1);
    return countInBox(screen, x0, y0, x0 + 7, y0 + 13, colour);
}

#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/engine/game_state.h"
#include "runner/headless_run.h"

// What a headless game run left behind: what was seen and heard, and the game's state at the end.
struct GameRun {
    HeadlessRun run;
    GameProgress progress;
    ProgramState program;
    int figureRow = 0;
    int figureCol = 0;

    // True if the trace has exactly this line.
    bool traced(std::string_view line) const;
    // Index of the first trace line equal to `line` at or after `from`, or -1.
    int traceIndex(std::string_view line, int from = 0) const;
    // The trace lines that start with `prefix`, in order ("tone ", "room ").
    std::vector<std::string> traceStarting(std::string_view prefix) const;
    // The last "room ..." line, or "".
    std::string lastRoom() const;
};

struct GameRunSettings {
    std::string keys;                 // as --keys
    std::optional<KeyScript> script;  // a recording, instead of keys
    int settlePolls = 200;
    std::function<void(Game&)> setup;  // sets up state before the first transfer
};

// Runs the game on the headless console from `first` (a room with the figure placed by setup,
// the title, a death, ...) until it settles, like the program does after its intro.
GameRun runGameFrom(Transfer first, const GameRunSettings& settings);
// Runs `body` alone on the headless console with a Game prepared by setup: for tests of one
// routine (a single pass, one screen) without the dispatcher around it.
GameRun runGameCode(const GameRunSettings& settings, const std::function<void(Game&)>& body);
// Runs the whole program from its start: the screen, the intro, the title and what follows.
GameRun runWholeGame(const GameRunSettings& settings);

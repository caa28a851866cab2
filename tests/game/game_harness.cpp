/*
 * Runs the game on a headless console and hands back its trace and closing state. The three entry
 * points differ only in the body they give runWith, which builds the Game inside the console
 * callback, runs the caller's setup, then the body. The trace queries scan the recorded lines
 * afterwards, from the front.
 */
#include "tests/game/game_harness.h"

#include "game/engine/room_framework.h"
#include "game/flow/screens.h"
#include "game/game.h"

bool GameRun::traced(std::string_view line) const {
    return traceIndex(line) >= 0;
}

int GameRun::traceIndex(std::string_view line, int from) const {
    // `from` must not be negative, as it is used as an index unchecked; at or past the end the
    // loop is skipped and the result is -1.
    for (int i = from; i < static_cast<int>(run.trace.size()); ++i) {
        if (run.trace[i] == line) return i;
    }
    return -1;
}

std::vector<std::string> GameRun::traceStarting(std::string_view prefix) const {
    std::vector<std::string> lines;
    for (const auto& line : run.trace) {
        if (line.starts_with(prefix)) lines.push_back(line);
    }
    return lines;
}

std::string GameRun::lastRoom() const {
    auto rooms = traceStarting("room ");
    return rooms.empty() ? std::string{} : rooms.back();
}

namespace {

GameRun runWith(const GameRunSettings& settings, const std::function<void(Game&)>& body) {
    GameRun result;
    HeadlessRunSettings headless;
    headless.keys = settings.keys;
    headless.script = settings.script;
    headless.settlePolls = settings.settlePolls;
    headless.pollIntervalSeconds = kIdlePassSeconds;
    result.run = runHeadless(
        [&](Console& con) {
            Game g(con);
            if (settings.setup) settings.setup(g);
            body(g);
            // The Game is local to this callback, so whatever a test needs from it has to be
            // copied out here, after the body has returned.
            result.progress = g.progress;
            result.program = g.program;
            result.figureRow = g.figureRow;
            result.figureCol = g.figureCol;
        },
        headless);
    return result;
}

}  // namespace

GameRun runGameFrom(Transfer first, const GameRunSettings& settings) {
    return runWith(settings, [&](Game& g) { runTransfers(g, first); });
}

GameRun runGameCode(const GameRunSettings& settings, const std::function<void(Game&)>& body) {
    return runWith(settings, body);
}

GameRun runWholeGame(const GameRunSettings& settings) {
    return runWith(settings, [](Game& g) {
        g.con.openScreen();
        runIntroSequence(g);
        runTransfers(g, Transfer::title());
    });
}

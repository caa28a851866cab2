/*
 * Runs the game on a headless console and keeps what a test may ask about afterwards. The four run
 * functions differ only in the body they hand to runWith, which builds the Game, applies the
 * setup, runs the body and copies the end state. Trace and clock are filled in once the console
 * run is over.
 */
#include "tests/game/game_run.h"

#include "game/engine/room_framework.h"
#include "game/flow/screens.h"
#include "game/game.h"
#include "runner/headless_run.h"

namespace {

// Written between the room's own trace lines and what follows them.
constexpr std::string_view kRoomReturned = "-- room returned --";

// Copies the screen and state by value, since the game plays on after a mid-run moment and is gone
// when runWith returns.
GameMoment momentOf(const Game& g) {
    GameMoment moment;
    moment.screen = g.con.screen();
    moment.background = g.con.background();
    moment.progress = g.progress;
    moment.rooms = g.rooms;
    moment.figureRow = g.figureRow;
    moment.figureCol = g.figureCol;
    return moment;
}

// Runs `body` on a fresh headless console and Game, after the settings' setup.
GameRun runWith(const GameRunSettings& settings, const std::function<void(Game&, GameRun&)>& body) {
    GameRun result;
    const Game* live = nullptr;
    HeadlessRunSettings headless;
    headless.keys = settings.keys;
    headless.script = settings.script;
    headless.settlePolls = settings.settlePolls;
    headless.pollIntervalSeconds = kIdlePassSeconds;
    headless.traceFrames = settings.traceFrames;
    headless.onFrame = settings.onFrame;
    headless.narration = settings.narration;
    if (!settings.momentAt.empty()) {
        headless.onTrace = [&](std::string_view line) {
            // An empty atMoment lets only the first matching line count; later repeats leave the
            // kept moment alone.
            if (live && !result.atMoment && line == settings.momentAt) {
                result.atMoment = momentOf(*live);
            }
        };
    }
    HeadlessRun run = runHeadless(
        [&](Console& con) {
            Game g(con);
            // Set before setup runs, so a line traced by setup can also be the moment. It is
            // cleared before g goes out of scope, so the trace hook never reads a dead Game.
            live = &g;
            if (settings.setup) settings.setup(g);
            body(g, result);
            result.end = momentOf(g);
            live = nullptr;
        },
        headless);
    result.trace.lines = std::move(run.trace);
    result.seconds = run.seconds;
    return result;
}

}  // namespace

void leaveEveryFlagOffItsStart(Game& g) {
    // Values must differ from the start values, or a reset that misses a flag goes unnoticed:
    // room5TrapArmed starts at 1, so it is 0 here. A new flag needs an entry too.
    g.progress = {
        .room3LeverDown = 1, .room5TrapArmed = 0, .shaftFallPending = 1, .room7ArrivalPending = 1};
    roomState<Room1State>(g) = {.room1EyesLeft = 0, .room1EyesRight = 1};
    roomState<Room6State>(g).room6LeverDown = 1;
    roomState<Room9State>(g).hangedManMessagePending = 0;
    roomState<Room10State>(g).room10ArrivalPending = 0;
}

GameRun runWholeGame(const GameRunSettings& settings) {
    // As runGame does, on the harness's Game.
    return runWith(settings, [](Game& g, GameRun&) {
        g.con.openScreen();
        runIntroSequence(g);
        runTransfers(g, Transfer::title());
    });
}

GameRun runGameFrom(Transfer first, const GameRunSettings& settings) {
    return runWith(settings, [first](Game& g, GameRun&) { runTransfers(g, first); });
}

GameRun runRoom(RoomId room, int figureCol, const GameRunSettings& settings) {
    GameRunSettings placed = settings;
    placed.setup = [&settings, figureCol](Game& g) {
        g.figureRow = 22;
        g.figureCol = figureCol;
        // Runs after the default placing, so a test's setup can move the figure elsewhere.
        if (settings.setup) settings.setup(g);
    };
    GameRun run = runWith(placed, [room, &settings](Game& g, GameRun& result) {
        result.next = runTransfer(g, Transfer::enterRoom(room));
        // Taken before following on, because later transfers change the same Game.
        result.left = momentOf(g);
        g.con.trace(kRoomReturned);
        if (settings.follow) runTransfers(g, result.next);
    });
    // A run that settled in the room has stopped the console, which then traces nothing more.
    const int marker = run.trace.indexOf(kRoomReturned);
    // The marker's index equals the number of lines before it: after three room lines it sits at
    // index 3. Without a marker, the whole trace belongs to the room.
    run.leftAtLine = marker >= 0 ? marker : run.trace.size();
    return run;
}

GameRun runGameCode(const GameRunSettings& settings, const std::function<void(Game&)>& body) {
    return runWith(settings, [&body](Game& g, GameRun&) { body(g); });
}

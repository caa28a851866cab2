#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/engine/game_state.h"
#include "game/rooms/rooms.h"
#include "services/framebuffer.h"
#include "services/key_script.h"
#include "services/narration.h"
#include "tests/support/trace.h"

// The one way game tests run the game: on the headless console, fed a key text or a recording,
// from the program's start, from any transfer, from a room with the figure placed, or with a
// routine of the test's own; `setup` prepares any state first. The result is what a player saw
// and heard (the trace, pictures) and how the game stood.

// The game at one moment of a run: the screen and the state a test may ask about.
struct GameMoment {
    Framebuffer screen;
    int background = 0;
    GameProgress progress;
    RoomStates rooms;
    int figureRow = 0;
    int figureCol = 0;

    // One room's own state as it stood: its start values if the room had made none yet.
    template <class State>
    State room() const {
        RoomStates copy = rooms;
        return roomState<State>(copy);
    }
};

struct GameRunSettings {
    std::string keys;                  // as --keys, one per poll
    std::optional<KeyScript> script;   // a recording, used instead of `keys`
    std::function<void(Game&)> setup;  // runs before the first transfer
    int settlePolls = 200;             // idle polls after the last key until the run ends
    std::string momentAt;              // keep the game at the first trace line equal to this
    bool follow = false;               // runRoom: run on with what the room returns
    bool traceFrames = false;          // add a "frame N" line for every picture shown
    // Sees every picture shown, with the virtual clock when it was shown.
    std::function<void(const Framebuffer& screen, int background, double seconds)> onFrame;
    Narration* narration = nullptr;  // hears the texts and sounds, finished at the end
};

struct GameRun {
    Trace trace;
    GameMoment end;                      // when the run ended
    std::optional<GameMoment> atMoment;  // at the line `momentAt`, if it came
    double seconds = 0.0;                // the virtual clock at the end

    // runRoom: what the room returned (quit if the run settled in it), the game at that moment,
    // and how many trace lines it wrote until then.
    Transfer next = Transfer::quit();
    GameMoment left;
    int leftAtLine = 0;

    // The room's own tones, and the ones after it gave up control.
    std::vector<TracedTone> roomTones() const { return trace.tones(0, leftAtLine); }
    std::vector<TracedTone> tonesAfterRoom() const { return trace.tones(leftAtLine); }
};

// Leftovers of a game in progress: every flag of one game, the engine's and the rooms' own, off
// its start value.
void leaveEveryFlagOffItsStart(Game& g);

// The whole program from its start: the screen opened, the intro, the title and what follows.
GameRun runWholeGame(const GameRunSettings& settings);
// The dispatcher from `first` (the title, a death, the win, a room) until the run settles.
GameRun runGameFrom(Transfer first, const GameRunSettings& settings);
// Room `room` entered with the figure at (22, figureCol); setup may place it elsewhere. The run
// ends when the room returns, or with `follow` when what follows settles.
GameRun runRoom(RoomId room, int figureCol, const GameRunSettings& settings = {});
// `body` alone on a Game prepared by setup, for one routine without the dispatcher around it.
GameRun runGameCode(const GameRunSettings& settings, const std::function<void(Game&)>& body);

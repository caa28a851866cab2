#pragma once

#include <cstdint>
#include <string_view>

#include "game/engine/room_state.h"
#include "game/engine/transfer.h"
#include "services/console.h"
#include "services/language.h"

// The text row the figure stands on, y 294 to 307; the ground itself starts below it at y 308.
inline constexpr int kGroundRow = 22;

// The one interval at which an idle pass repeats, the game's pace on the console. Rare per-pass
// events (room 2's lightning at 1 in 8000, room 1's pupils at 1 in 10000) then come every few
// seconds.
inline constexpr double kIdlePassSeconds = 0.0004;

// Character 234 of the code page: the figure, and the dead man of the cage traps.
inline constexpr std::string_view kOmega = "Ω";
// The figure's glyph, printed in colour 15, and the dead men's (the cage traps' walker and room
// 9's hanged man), printed in colour 10; neither ever changes.
inline constexpr std::string_view kFigureGlyph = kOmega;
inline constexpr std::string_view kWalkerGlyph = kOmega;

// The flags one room sets and another reads, with the values every game starts with: these
// initial values are the only ones, newGameReset sets a fresh GameProgress. A flag of one room
// alone is that room's own state (room_state.h).
struct GameProgress {
    // Room 3's lever sets it; room 2's shaft and room 3's cage read it.
    std::int16_t room3LeverDown = 0;
    // Room 6's lever clears it; room 5's trap reads it.
    std::int16_t room5TrapArmed = 1;
    // Room 2's shaft sets it; room 4's entry reads and clears it.
    std::int16_t shaftFallPending = 0;
    // Room 5's teleporter sets it; room 7's arrival flash reads and clears it.
    std::int16_t room7ArrivalPending = 0;
};

// Everything the game program keeps, in one place, so a test can start any room from any state.
struct Game {
    explicit Game(Console& console, Language spoken = Language::German)
        : con(console), language(spoken) {}

    Console& con;
    Language language;  // what every screen speaks, for the whole run
    GameProgress progress;
    int figureRow = kGroundRow;
    int figureCol = 2;
    RoomStates rooms;  // what each room keeps of its own, for one game or the whole program
};

// Sets up a new game: every GameProgress flag and every room's state of one game to its start
// value, and the figure to (22, 2).
void newGameReset(Game& g);

// The room's own state in this game or program (room_state.h).
template <class State>
State& roomState(Game& g) {
    return roomState<State>(g.rooms);
}

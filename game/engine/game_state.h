#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/engine/transfer.h"
#include "services/console.h"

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

// The flags that cross room changes, with the values every game starts with: these initial
// values are the only ones, newGameReset sets a fresh GameProgress.
struct GameProgress {
    std::int16_t room3LeverDown = 0;
    std::int16_t room6LeverDown = 0;
    std::int16_t room5TrapArmed = 1;
    std::int16_t shaftFallPending = 0;
    std::int16_t room7ArrivalPending = 0;
    std::int16_t hangedManMessagePending = 1;
    std::int16_t room10ArrivalPending = 1;
};

// The ring traps, each with a colour of its own that outlives games.
enum class RingTrapId { Room4Column14, Room4Column3, Room4Column50, Room5Column70 };

// State that lives as long as the program: it is never reset by a new game.
struct ProgramState {
    std::array<int, 4> ringColour{};  // by RingTrapId; 0 at program start
    int room6PupilsLeft = 0;
    int room6PupilsRight = 0;
};

// Everything the game program keeps, in one place, so a test can start any room from any state.
struct Game {
    explicit Game(Console& console) : con(console) {}

    Console& con;
    GameProgress progress;
    int figureRow = kGroundRow;
    int figureCol = 2;
    ProgramState program;
    // Room-local state, set on entry by the rooms that use it.
    int room1EyesLeft = 1;
    int room1EyesRight = 0;
};

// Sets up a new game: every GameProgress flag to its start value and the figure to (22, 2).
void newGameReset(Game& g);

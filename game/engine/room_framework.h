#pragma once

#include <optional>
#include <span>

#include "game/engine/figure.h"
#include "game/engine/game_state.h"

// The exit rule: the figure to (22, 2) or (22, 79) and what lies beyond the edge entered, as the
// room graph says (the caller has checked that the edge is an exit of `room`).
Transfer leaveBy(Game& g, RoomId room, Edge edge);

// When a movement key is honoured, by the figure's column at the time its test is reached.
struct ColumnRule {
    enum class Kind { Any, Never, Below, Above };
    Kind kind = Kind::Any;
    int column = 0;

    constexpr bool allows(int figureCol) const {
        switch (kind) {
            case Kind::Any:
                return true;
            case Kind::Never:
                return false;
            case Kind::Below:
                return figureCol < column;
            case Kind::Above:
                return figureCol > column;
        }
        return false;
    }
};
inline constexpr ColumnRule anyColumn() {
    return {ColumnRule::Kind::Any, 0};
}
inline constexpr ColumnRule never() {
    return {ColumnRule::Kind::Never, 0};
}
inline constexpr ColumnRule columnBelow(int c) {
    return {ColumnRule::Kind::Below, c};
}
inline constexpr ColumnRule columnAbove(int c) {
    return {ColumnRule::Kind::Above, c};
}

// The column limits of "p", "o", "a", "q" in one room; a key without a limit moves anywhere.
struct MoveLimits {
    ColumnRule walkRight;
    ColumnRule walkLeft;
    ColumnRule jumpLeft;
    ColumnRule jumpRight;
};

// One end-of-pass test of a room: an edge, or the figure's cell in a column with an action.
// An action may decline (return nothing), as a trap that is not armed does.
struct EndOfPassTest {
    enum class Kind { LeftEdge, RightEdge, Cell };
    Kind kind = Kind::Cell;
    int column = 0;
    std::optional<Transfer> (*action)(Game&) = nullptr;
};
inline constexpr EndOfPassTest leftEdgeTest() {
    return {EndOfPassTest::Kind::LeftEdge, 1, nullptr};
}
inline constexpr EndOfPassTest rightEdgeTest() {
    return {EndOfPassTest::Kind::RightEdge, 80, nullptr};
}
inline constexpr EndOfPassTest cellTest(int column, std::optional<Transfer> (*action)(Game&)) {
    return {EndOfPassTest::Kind::Cell, column, action};
}

// The column the figure flips a lever from.
inline constexpr int kLeverColumn = 38;

// A lever the space key flips at column 38: draws itself from its flag and sounds its tone.
struct LeverKey {
    void (*flip)(Game&) = nullptr;
};

// What a room adds to the shared pass.
struct RoomRules {
    RoomId room = RoomId::Room1;           // its edges' exits are the room graph's
    MoveLimits moves;                      // under which columns the movement keys act
    std::optional<LeverKey> lever;         // if the room has one
    std::span<const EndOfPassTest> tests;  // in the room's own order
    // The per-pass random event, after the tests; a bolt out of the sky may end the pass.
    std::optional<Transfer> (*event)(Game&) = nullptr;
};

// Runs passes of the room's loop until one of them transfers: poll, lever key, the moves under
// the room's limits, its end-of-pass tests, its event.
Transfer runRoomLoop(Game& g, const RoomRules& rules);
// One pass; nothing when the pass ends without a transfer.
std::optional<Transfer> roomPass(Game& g, const RoomRules& rules);

// The ground of rooms 1 to 9: a green edge at y 308, brown earth and 500 random dots.
void commonBackdrop(Game& g);
// One speck of earth at (x, y): green, brown or light green as the next random number says
// (brown half the time). The ground's dots and the lower rooms' ceiling and wall use it.
void plotEarthSpeck(Game& g, int x, int y);

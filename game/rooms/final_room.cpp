// The final corridor after room 10: no hazards, its right edge leads out of the cemetery.
#include <array>

#include "game/objects/stone_floor.h"
#include "game/rooms/rooms.h"

namespace {

// The left edge goes back to room 10 at column 79; the right edge wins.
constexpr std::array<EndOfPassTest, 2> kTests{{
    leftEdgeTest(),
    rightEdgeTest(),
}};

// Neither jump works in the corridor.
constexpr RoomRules kRules{
    .room = RoomId::Final,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = anyColumn(),
              .jumpLeft = never(),
              .jumpRight = never()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

Transfer enterFinalRoom(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    drawStoneFloor(g);
    // Dark rock above the corridor, with a light lower edge.
    con.fillBox(0, 0, 670, 289, 8);
    con.drawLine(0, 290, 650, 290, 7);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kFinalRoom{"room final", enterFinalRoom, kRules};

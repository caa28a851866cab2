// Room 7: where room 5's teleporter delivers the figure, by a house out of its reach.
#include <array>

#include "game/objects/house.h"
#include "game/objects/teleporter.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr std::array<EndOfPassTest, 2> kTests{{
    rightEdgeTest(),
    cellTest(65, tombCrossHazard<kRoom7Cross65>),
}};

// The figure cannot go back left of the arrival pad.
constexpr RoomRules kRules{
    .room = RoomId::Room7,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(32),
              .jumpLeft = columnAbove(37),
              .jumpRight = columnAbove(33)},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

Transfer enterRoom7(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    drawHouse(g, 20);
    drawTombstone(g, kRoom7Tombstone28);
    drawArrivalTeleporter(g);
    drawTombCross(g, kRoom7Cross65);
    if (g.progress.room7ArrivalPending == 1) arrivalFlash(g);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom7{"room 7", enterRoom7, kRules};

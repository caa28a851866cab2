// Room 7: where room 5's teleporter delivers the figure, by a house out of its reach.
#include <array>

#include "game/objects/house.h"
#include "game/objects/teleporter.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr Tombstone kTombstone28{28, 8, 220};  // scenery: left of the walk limit
constexpr TombCross kCross65{512, 6};

constexpr std::array<EndOfPassTest, 2> kTests{{
    rightEdgeTest(),
    cellTest(65, tombCrossHazard<kCross65>),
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
    drawTombstone(g, kTombstone28);
    drawArrivalTeleporter(g);
    drawTombCross(g, kCross65);
    if (g.progress.room7ArrivalPending == 1) arrivalFlash(g, g.progress.room7ArrivalPending);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom7{"room 7", enterRoom7, kRules};

// Room 7: where room 5's teleporter delivers the figure, by a house out of its reach.
#include <array>

#include "game/engine/room_framework.h"
#include "game/objects/house.h"
#include "game/objects/teleporter.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr std::array<EndOfPassTest, 2> kTests{{
    rightEdgeTest(),
    cellTest(65, tombCrossHazard<kRoom7Cross65>),
}};

constexpr RoomRules kRules{RoomId::Room7, std::nullopt, kTests, nullptr};

}  // namespace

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

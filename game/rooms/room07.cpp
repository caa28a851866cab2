// Room 7: where room 5's teleporter delivers the figure, by a house out of its reach.
#include <array>

#include "game/engine/room_framework.h"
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
    // The house: wall, two windows, the door with its handle, the red roof.
    con.drawBox(20, 240, 200, 307, 7);
    con.floodFill(40, 250, 8, 7);
    con.drawBox(50, 255, 70, 270, 7);
    con.floodFill(60, 257, 11, 7);
    con.drawBox(170, 255, 150, 270, 7);
    con.floodFill(160, 257, 11, 7);
    con.drawBox(100, 306, 120, 280, 7);
    con.floodFill(110, 290, 6, 7);
    con.drawLine(105, 293, 108, 293, 7);
    con.drawLine(105, 293, 105, 296, 7);
    con.drawLine(20, 240, 107, 200, 7);
    con.drawLine(107, 200, 200, 240, 7);
    con.floodFill(120, 230, 4, 7);
    drawTombstone(g, kRoom7Tombstone28);
    drawArrivalTeleporter(g);
    drawTombCross(g, kRoom7Cross65);
    if (g.progress.room7ArrivalPending == 1) arrivalFlash(g);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

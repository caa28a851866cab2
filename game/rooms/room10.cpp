// Room 10: the stone chamber after room 9's teleporter, with four ceiling crushers.
#include <array>

#include "game/engine/captions.h"
#include "game/objects/ceiling_crusher.h"
#include "game/objects/stone_floor.h"
#include "game/objects/teleporter.h"
#include "game/rooms/rooms.h"

namespace {

constexpr CeilingCrusher kCrusher35{35, 272};
constexpr CeilingCrusher kCrusher42{42, 328};
constexpr CeilingCrusher kCrusher45{45, 352};
constexpr CeilingCrusher kCrusher78{78, 616};

constexpr std::array<EndOfPassTest, 5> kTests{{
    rightEdgeTest(),
    cellTest(35, ceilingCrusherHazard<kCrusher35>),
    cellTest(42, ceilingCrusherHazard<kCrusher42>),
    cellTest(45, ceilingCrusherHazard<kCrusher45>),
    cellTest(78, ceilingCrusherHazard<kCrusher78>),
}};

// The figure cannot go back left of the arrival pad.
constexpr RoomRules kRules{
    .room = RoomId::Room10,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(32),
              .jumpLeft = columnAbove(37),
              .jumpRight = columnAbove(33)},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

// The heap of rubble between the left wall and the arrival pad, solid dark grey.
void drawRubbleHeap(Console& con) {
    con.drawLine(9, 308, 90, 270, 8);
    con.drawLine(90, 270, 140, 290, 8);
    con.drawLine(140, 290, 160, 280, 8);
    con.drawLine(160, 280, 239, 307, 8);
    con.drawLine(9, 307, 239, 307, 8);
    con.floodFill(50, 300, 8, 8);
}

Transfer enterRoom10(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    drawStoneFloor(g);
    con.fillBox(0, 0, 10, 350, 8);
    con.fillBox(0, 0, 670, 10, 8);
    // The heap's fill relies on the left wall closing it.
    drawArrivalTeleporter(g);
    drawRubbleHeap(con);
    drawCrusherMark(g, kCrusher35);
    drawCrusherMark(g, kCrusher42);
    drawCrusherMark(g, kCrusher45);
    drawCrusherMark(g, kCrusher78);
    captionPicture(g, captions::kCrusherMarks);
    std::int16_t& arrivalPending = roomState<Room10State>(g).room10ArrivalPending;
    if (arrivalPending == 1) arrivalFlash(g, arrivalPending);
    arrivalPending = 0;
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom10{"room 10", enterRoom10, kRules};

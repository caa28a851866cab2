// Room 8: between rooms 7 and 9, over a buried coffin whose cage springs on columns 40 to 42.
#include <array>

#include "game/objects/cage_trap.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

// The cells that spring this trap are listed in kTests, so moving it means changing those cells,
// the earth and the coffin too.
constexpr CageTrap kCageTrap{344, 160, 23};
constexpr Tombstone kTombstone22{22, 7, 170};
// 576 is the left pixel of column 73, as 72 cells of 8 pixels lie before it; the cell test below
// must name the same column.
constexpr TombCross kCross73{576, 6};

// Plays the trap out and then returns death whatever happened, so there is no escape once one of
// its three cells matches.
std::optional<Transfer> cageTrap(Game& g) {
    runCageTrap(g, kCageTrap);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 7> kTests{{
    leftEdgeTest(),
    rightEdgeTest(),
    cellTest(41, cageTrap),
    cellTest(42, cageTrap),
    cellTest(40, cageTrap),
    cellTest(22, tombstoneHazard<kTombstone22>),
    cellTest(73, tombCrossHazard<kCross73>),
}};

constexpr RoomRules kRules{
    .room = RoomId::Room8,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(1),
              .jumpLeft = anyColumn(),
              .jumpRight = anyColumn()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

Transfer enterRoom8(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    // Plain earth under columns 38 to 44, and the coffin in it with a cross on its lid.
    con.fillBox(300, 309, 350, 350, 6);
    con.drawLine(315, 310, 335, 310, 7);
    con.drawLine(315, 310, 310, 320, 7);
    con.drawLine(335, 310, 340, 320, 7);
    con.drawLine(310, 320, 317, 345, 7);
    con.drawLine(340, 320, 333, 345, 7);
    con.drawLine(317, 345, 333, 345, 7);
    // The fill stops at colour 7, so the outline must be closed by now. It starts on a pixel the
    // cross will cover, so the cross has to come after it.
    con.floodFill(324, 315, 8, 7);
    con.fillBox(324, 315, 326, 330, 7);
    con.fillBox(320, 320, 330, 321, 7);
    drawTombstone(g, kTombstone22);
    drawTombCross(g, kCross73);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom8{"room 8", enterRoom8, kRules};

// Room 3: the moonlit dead end with the lever that opens room 2's shaft.
#include <array>

#include "game/objects/brick_pillar.h"
#include "game/objects/cage_trap.h"
#include "game/objects/house.h"
#include "game/objects/lever.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr Lever kLever{11, 13};
constexpr BrickPost kPillar{328, 270, 270, 306};  // the wall at column 42
constexpr CageTrap kCageTrap{220, 32, 8};
constexpr Tombstone kTombstone7{7, 7, 50};
constexpr Tombstone kTombstone79{79, 8, 626};  // scenery: beyond the pillar
constexpr TombCross kCross{359, 6};            // scenery: off the cell grid, beyond the pillar

void flipRoom3Lever(Game& g) {
    flipLever(g, kLever, g.progress.room3LeverDown);
}

// The cage at column 27 is armed only while the lever is down.
std::optional<Transfer> cageTrap(Game& g) {
    if (g.progress.room3LeverDown != 1) return std::nullopt;
    runCageTrap(g, kCageTrap);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 3> kTests{{
    leftEdgeTest(),
    cellTest(7, tombstoneHazard<kTombstone7>),
    cellTest(27, cageTrap),
}};

// The wall at column 42 stops walking at the lever's column 38 and jumping from column 35 on.
constexpr RoomRules kRules{
    .room = RoomId::Room3,
    .moves = {.walkRight = columnBelow(38),
              .walkLeft = columnAbove(1),
              .jumpLeft = anyColumn(),
              .jumpRight = columnBelow(35)},
    .lever = LeverKey{flipRoom3Lever},
    .tests = kTests,
    .event = nullptr,
};

Transfer enterRoom3(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    // The moon.
    con.drawEllipse(300, 50, 30, 15);
    con.floodFill(300, 50, 15);
    drawHouse(g, 420);
    drawTombstone(g, kTombstone79);
    drawTombCross(g, kCross);
    drawBrickPost(g, kPillar);
    drawLever(g, kLever, g.progress.room3LeverDown);
    printFigure(g);
    drawTombstone(g, kTombstone7);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom3{"room 3", enterRoom3, kRules};

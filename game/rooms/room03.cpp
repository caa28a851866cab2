// Room 3: the moonlit dead end with the lever that opens room 2's shaft.
#include <array>

#include "game/engine/room_framework.h"
#include "game/objects/cage_trap.h"
#include "game/objects/lever.h"
#include "game/objects/tombstones.h"
#include "game/rooms/brick_pillar.h"
#include "game/rooms/rooms.h"

namespace {

// The lever's tones: low going down, high going up.
constexpr int kLeverDownHz = 50;
constexpr int kLeverUpHz = 150;
constexpr double kLeverTicks = 0.5;

void flipLever(Game& g) {
    if (g.progress.room3LeverDown == 0) {
        drawLeverDown(g, kRoom3Lever);
        g.con.playTone(kLeverDownHz, kLeverTicks);
        g.progress.room3LeverDown = 1;
    } else {
        drawLeverUp(g, kRoom3Lever);
        g.con.playTone(kLeverUpHz, kLeverTicks);
        g.progress.room3LeverDown = 0;
    }
}

// The cage at column 27 is armed only while the lever is down.
std::optional<Transfer> cageTrap(Game& g) {
    if (g.progress.room3LeverDown != 1) return std::nullopt;
    runCageTrap(g, kRoom3CageTrap);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 3> kTests{{
    leftEdgeTest(),
    cellTest(7, tombstoneHazard<kRoom3Tombstone7>),
    cellTest(27, cageTrap),
}};

constexpr RoomRules kRules{RoomId::Room3, LeverKey{flipLever}, kTests, nullptr};

// The wall at column 42 that ends the walkable ground.
constexpr int kPillarX = 328;

}  // namespace

Transfer enterRoom3(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    // The moon.
    con.drawEllipse(300, 50, 30, 15);
    con.floodFill(300, 50, 15);
    // The house: wall, two windows, the door with its handle, the red roof.
    con.drawBox(420, 240, 600, 307, 7);
    con.floodFill(440, 250, 8, 7);
    con.drawBox(450, 255, 470, 270, 7);
    con.floodFill(460, 257, 11, 7);
    con.drawBox(570, 255, 550, 270, 7);
    con.floodFill(560, 257, 11, 7);
    con.drawBox(500, 306, 520, 280, 7);
    con.floodFill(510, 290, 6, 7);
    con.drawLine(505, 293, 508, 293, 7);
    con.drawLine(505, 293, 505, 296, 7);
    con.drawLine(420, 240, 507, 200, 7);
    con.drawLine(507, 200, 600, 240, 7);
    con.floodFill(520, 230, 4, 7);
    drawTombstone(g, kRoom3Tombstone79);
    drawTombCross(g, kRoom3Cross);
    drawBrickPillar(g, kPillarX);
    drawLever(g, kRoom3Lever, g.progress.room3LeverDown);
    printFigure(g);
    drawTombstone(g, kRoom3Tombstone7);
    return runRoomLoop(g, kRules);
}

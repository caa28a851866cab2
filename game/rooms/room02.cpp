// Room 2: between room 1 and room 3, with random lightning and the shaft down to room 4.
#include <array>

#include "game/engine/captions.h"
#include "game/objects/clouds.h"
#include "game/objects/crackle.h"
#include "game/objects/shaft.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr std::array<Cloud, 4> kClouds{{
    {{{{355, 195}, {345, 200}, {365, 200}}}, 20, {{{355, 195}, {345, 200}, {370, 200}}}},
    {{{{155, 122}, {135, 130}, {175, 130}}}, 40, {{{155, 122}, {135, 130}, {180, 130}}}},
    {{{{430, 55}, {420, 60}, {440, 60}}}, 20, {{{430, 55}, {420, 60}, {450, 60}}}},
    {{{{600, 170}, {590, 175}, {610, 175}}}, 20, {{{600, 170}, {590, 175}, {615, 175}}}},
}};
constexpr Tombstone kTombstone49{49, 7, 386};
constexpr Tombstone kTombstone51{51, 8, 402};
constexpr Tombstone kTombstone10{10, 8, 74};
constexpr TombCross kCross50{392, 6};
constexpr TombCross kCross20{152, 6};
constexpr TombCross kCross72{568, 8};

// The descent's falling tones stop here; the deadly fall goes on down to 37 Hz.
constexpr int kDescentLowestHz = 80;

// Column 12: a fall to death while room 3's lever is up, the way down to room 4 once it is down.
std::optional<Transfer> shaft(Game& g) {
    if (g.progress.room3LeverDown != 1) return Transfer::shaftDeath();
    showShaftFall(g, kDescentLowestHz);
    g.progress.shaftFallPending = 1;
    return Transfer::enterRoom(RoomId::Room4);
}

constexpr std::array<EndOfPassTest, 9> kTests{{
    rightEdgeTest(),
    leftEdgeTest(),
    cellTest(12, shaft),
    cellTest(49, tombstoneHazard<kTombstone49>),
    cellTest(51, tombstoneHazard<kTombstone51>),
    cellTest(10, tombstoneHazard<kTombstone10>),
    cellTest(50, tombCrossHazard<kCross50>),
    cellTest(20, tombCrossHazard<kCross20>),
    cellTest(72, tombCrossHazard<kCross72>),
}};

// The bolt falls from below the third cloud to the ground in column 53, 1 in 8000 a pass.
constexpr int kLightningRollRange = 8000;
constexpr int kLightningRoll = 3677;
constexpr int kStruckColumn = 53;
constexpr int kBoltColour = 14;
constexpr int kCrackleTones = 5;

void drawBolt(Console& con, int colour) {
    con.drawLine(430, 65, 400, 240, colour);
    con.drawLine(400, 240, 440, 150, colour);
    con.drawLine(440, 150, 416, 307, colour);
}

// The bolt flashes and crackles; it kills only a figure standing in column 53. Erasing it also
// erases whatever it crossed.
std::optional<Transfer> lightningEvent(Game& g) {
    Console& con = g.con;
    const int eventRoll = Console::roundToInt(con.random() * kLightningRollRange);
    if (eventRoll != kLightningRoll) return std::nullopt;
    drawBolt(con, kBoltColour);
    if (g.figureCol == kStruckColumn) {
        eraseCell(g, g.figureRow, g.figureCol);
        drawBolt(con, kBoltColour);
        nameSounds(g, captions::kThunder);
        playCrackle(con, kCrackleTones);
        drawBolt(con, 0);
        return Transfer::death();
    }
    nameSounds(g, captions::kThunder);
    playCrackle(con, kCrackleTones);
    drawBolt(con, 0);
    return std::nullopt;
}

constexpr RoomRules kRules{
    .room = RoomId::Room2,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(1),
              .jumpLeft = anyColumn(),
              .jumpRight = anyColumn()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = lightningEvent,
};

Transfer enterRoom2(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    // The shaft: a black opening through the ground in column 12.
    con.fillBox(88, 305, 96, 350, 0);
    drawCloudBank(g, kClouds);
    drawTombstone(g, kTombstone49);
    drawTombCross(g, kCross50);
    drawTombstone(g, kTombstone51);
    drawTombstone(g, kTombstone10);
    drawTombCross(g, kCross20);
    drawTombCross(g, kCross72);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom2{"room 2", enterRoom2, kRules};

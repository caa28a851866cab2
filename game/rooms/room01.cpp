// Room 1: the entrance of the cemetery, where every game begins.
#include <array>

#include "game/objects/brick_pillar.h"
#include "game/objects/clouds.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

// The thundercloud hangs over column 25; a pass that ends there is struck.
std::optional<Transfer> lightningStrike(Game& g) {
    strikeLightning(g);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 6> kTests{{
    cellTest(25, lightningStrike),
    cellTest(15, tombstoneHazard<kRoom1Tombstone15>),
    cellTest(71, tombstoneHazard<kRoom1Tombstone71>),
    cellTest(74, tombstoneHazard<kRoom1Tombstone74>),
    cellTest(43, tombCrossHazard<kRoom1Cross43>),
    rightEdgeTest(),
}};

// The values of the roll that turn the pupils left or right, each 1 in 10000 a pass.
constexpr int kPupilRollRange = 10000;
constexpr int kLookLeftRoll = 7421;
constexpr int kLookRightRoll = 3999;

// Now and then the face looks the other way; a position already shown is not redrawn.
std::optional<Transfer> pupilEvent(Game& g) {
    const int eventRoll = Console::roundToInt(g.con.random() * kPupilRollRange);
    if (g.room1EyesLeft != 1 && eventRoll == kLookLeftRoll) {
        setFacePupils(g, PupilSide::Left);
        g.room1EyesLeft = 1;
        g.room1EyesRight = 0;
    }
    if (g.room1EyesRight != 1 && eventRoll == kLookRightRoll) {
        setFacePupils(g, PupilSide::Right);
        g.room1EyesRight = 1;
        g.room1EyesLeft = 0;
    }
    return std::nullopt;
}

// The pillar keeps the figure from the left edge.
constexpr RoomRules kRules{
    .room = RoomId::Room1,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(2),
              .jumpLeft = columnAbove(5),
              .jumpRight = anyColumn()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = pupilEvent,
};

Transfer enterRoom1(Game& g) {
    g.con.clearScreen();
    g.con.setBackground(0);
    commonBackdrop(g);
    printFigure(g);
    drawCloudBank(g, CloudBankId::Room1);
    drawThundercloudFace(g);
    drawFacePupils(g, PupilSide::Left);
    g.room1EyesLeft = 1;
    g.room1EyesRight = 0;
    drawTombstone(g, kRoom1Tombstone15);
    drawTombstone(g, kRoom1Tombstone71);
    drawTombstone(g, kRoom1Tombstone74);
    drawTombCross(g, kRoom1Cross43);
    drawBrickPost(g, kRoom1Pillar);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom1{"room 1", enterRoom1, kRules};

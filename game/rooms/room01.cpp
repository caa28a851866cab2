// Room 1: the entrance of the cemetery, where every game begins.
#include <array>

#include "game/objects/brick_pillar.h"
#include "game/objects/clouds.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr BrickPost kPillar{0, 270, 270, 306};  // closes the room's left side
constexpr Tombstone kTombstone15{15, 7, 116};
constexpr Tombstone kTombstone71{71, 7, 562};
constexpr Tombstone kTombstone74{74, 7, 586};
constexpr TombCross kCross43{336, 6};

// The thundercloud hangs over column 25; a pass that ends there is struck.
std::optional<Transfer> lightningStrike(Game& g) {
    strikeLightning(g);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 6> kTests{{
    cellTest(25, lightningStrike),
    cellTest(15, tombstoneHazard<kTombstone15>),
    cellTest(71, tombstoneHazard<kTombstone71>),
    cellTest(74, tombstoneHazard<kTombstone74>),
    cellTest(43, tombCrossHazard<kCross43>),
    rightEdgeTest(),
}};

// The values of the roll that turn the pupils left or right, each 1 in 10000 a pass.
constexpr int kPupilRollRange = 10000;
constexpr int kLookLeftRoll = 7421;
constexpr int kLookRightRoll = 3999;

// Now and then the face looks the other way; a position already shown is not redrawn.
std::optional<Transfer> pupilEvent(Game& g) {
    const int eventRoll = Console::roundToInt(g.con.random() * kPupilRollRange);
    auto& eyes = roomState<Room1State>(g);
    if (eyes.room1EyesLeft != 1 && eventRoll == kLookLeftRoll) {
        setFacePupils(g, PupilSide::Left);
        eyes.room1EyesLeft = 1;
        eyes.room1EyesRight = 0;
    }
    if (eyes.room1EyesRight != 1 && eventRoll == kLookRightRoll) {
        setFacePupils(g, PupilSide::Right);
        eyes.room1EyesRight = 1;
        eyes.room1EyesLeft = 0;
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
    drawCloudBank(g, kEntranceClouds);
    drawThundercloudFace(g);
    drawFacePupils(g, PupilSide::Left);
    roomState<Room1State>(g) = Room1State{};
    drawTombstone(g, kTombstone15);
    drawTombstone(g, kTombstone71);
    drawTombstone(g, kTombstone74);
    drawTombCross(g, kCross43);
    drawBrickPost(g, kPillar);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom1{"room 1", enterRoom1, kRules};

// Room 5: the low tunnel left of room 4, ending at the teleporter to room 7.
#include <array>

#include "game/engine/captions.h"
#include "game/objects/ring_trap.h"
#include "game/objects/teleporter.h"
#include "game/rooms/rooms.h"

namespace {

constexpr RingTrap kRingTrap70{70};
constexpr BrickPost kTeleporterPost{312, 291, 291, 307};

// Column 70 is deadly only until room 6's lever has been put down.
std::optional<Transfer> ringTrap(Game& g) {
    if (g.progress.room5TrapArmed != 1) return std::nullopt;
    burstRingTrap(g, kRingTrap70, roomState<Room5RingColour>(g).ringColour);
    return Transfer::death();
}

// The teleporter's departure sends the figure to room 7, whose arrival flash places it.
constexpr int kDepartureColumn = 50;

std::optional<Transfer> teleporter(Game& g) {
    departureFlash(g);
    g.figureRow = kGroundRow;
    g.figureCol = kDepartureColumn;
    g.progress.room7ArrivalPending = 1;
    return Transfer::enterRoom(RoomId::Room7);
}

constexpr std::array<EndOfPassTest, 3> kTests{{
    cellTest(70, ringTrap),
    rightEdgeTest(),
    cellTest(42, teleporter),
}};

// Neither jump works in the tunnel; walking left stops on the pad in column 42.
constexpr RoomRules kRules{
    .room = RoomId::Room5,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(42),
              .jumpLeft = never(),
              .jumpRight = never()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

constexpr int kWallSpeckles = 300;

Transfer enterRoom5(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    con.fillBox(0, 0, 670, 289, 6);
    con.drawLine(0, 290, 670, 290, 2);
    drawBrickPost(g, kTeleporterPost);
    for (int i = 0; i < kWallSpeckles; ++i) {
        const int x = Console::roundToInt(con.random() * 660);
        const double upper = con.random() * 279;
        const int y = Console::roundToInt(upper + con.random() * 9);
        plotEarthSpeck(g, x, y);
    }
    if (g.progress.room5TrapArmed == 1) {
        drawRingTrapStrip(g, kRingTrap70);
        captionPicture(g, captions::kTrapStrips);
    }
    drawTeleporterPlates(g, kDepartureTeleporterPlatesX);
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom5{"room 5", enterRoom5, kRules};

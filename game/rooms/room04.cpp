// Room 4: the vault under room 2's shaft, hub of the lower rooms, with three ring traps.
#include <array>
#include <cstddef>

#include "game/engine/captions.h"
#include "game/objects/ring_trap.h"
#include "game/rooms/rooms.h"

namespace {

// Room4RingColours keeps their colours in this order.
constexpr std::array<RingTrap, 3> kRingTraps{{{14}, {3}, {50}}};

// The end-of-pass action of one of the traps, always armed: the burst, then death.
template <std::size_t trap>
std::optional<Transfer> ringTrap(Game& g) {
    burstRingTrap(g, kRingTraps[trap], roomState<Room4RingColours>(g).ringColour[trap]);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 5> kTests{{
    rightEdgeTest(),
    cellTest(14, ringTrap<0>),
    cellTest(3, ringTrap<1>),
    cellTest(50, ringTrap<2>),
    leftEdgeTest(),
}};

constexpr RoomRules kRules{
    .room = RoomId::Room4,
    .moves = {.walkRight = anyColumn(),
              .walkLeft = columnAbove(1),
              .jumpLeft = anyColumn(),
              .jumpRight = anyColumn()},
    .lever = std::nullopt,
    .tests = kTests,
    .event = nullptr,
};

constexpr int kCeilingSpeckles = 200;

// The falling tones start here and drop a hertz a row; the landing thud is the lowest tone.
constexpr int kFallStartHz = 79;
constexpr int kLandingHz = 37;
constexpr double kLandingTicks = 0.5;

// The figure drops from just under the ceiling gap to the ground, one row per tone.
void fallFromTheShaft(Game& g) {
    int frequencyHz = kFallStartHz;
    nameSounds(g, captions::kFalling);
    for (g.figureRow = 2; g.figureRow <= kGroundRow; ++g.figureRow) {
        printFigure(g);
        eraseCell(g, g.figureRow - 1, g.figureCol);
        g.con.playTone(frequencyHz, 1);
        --frequencyHz;
    }
    nameSounds(g, captions::kImpact);
    g.con.playTone(kLandingHz, kLandingTicks);
    g.progress.shaftFallPending = 0;
}

Transfer enterRoom4(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    con.fillBox(0, 0, 670, 10, 6);
    for (int i = 0; i < kCeilingSpeckles; ++i) {
        const int x = Console::roundToInt(con.random() * 660);
        // Two draws, in this order: the sum leans towards the middle of the band.
        const double upper = con.random() * 5;
        const int y = Console::roundToInt(upper + con.random() * 5);
        plotEarthSpeck(g, x, y);
    }
    // The end of the shaft: a gap in the ceiling over column 12.
    con.fillBox(88, 0, 96, 10, 0);
    for (const RingTrap& trap : kRingTraps) drawRingTrapStrip(g, trap);
    captionPicture(g, captions::kTrapStrips);
    if (g.progress.shaftFallPending == 1) fallFromTheShaft(g);
    g.figureRow = kGroundRow;
    printFigure(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom4{"room 4", enterRoom4, kRules};

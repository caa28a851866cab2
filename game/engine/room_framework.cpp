#include "game/engine/room_framework.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

constexpr ColumnRule kAny = anyColumn();
constexpr ColumnRule kNever = never();
constexpr EdgeExits kRightExit{false, true};
constexpr EdgeExits kLeftExit{true, false};
constexpr EdgeExits kBothExits{true, true};

// Under which column each movement key is honoured, and which edges lead out, room by room.
//                               "p" walk right   "o" walk left    "a" jump left    "q" jump right
constexpr auto kMoveLimits = std::to_array<MoveLimits>({
    /* room 1     */ {kAny, columnAbove(2), columnAbove(5), kAny, kRightExit},
    /* room 2     */ {kAny, columnAbove(1), kAny, kAny, kBothExits},
    /* room 3     */ {columnBelow(38), columnAbove(1), kAny, columnBelow(35), kLeftExit},
    /* room 4     */ {kAny, columnAbove(1), kAny, kAny, kBothExits},
    /* room 5     */ {kAny, columnAbove(42), kNever, kNever, kRightExit},
    /* room 6     */ {columnBelow(38), columnAbove(1), kAny, columnBelow(35), kLeftExit},
    /* room 7     */ {kAny, columnAbove(32), columnAbove(37), columnAbove(33), kRightExit},
    /* room 8     */ {kAny, columnAbove(1), kAny, kAny, kBothExits},
    /* room 9     */ {columnBelow(42), columnAbove(1), columnBelow(42), columnBelow(38), kLeftExit},
    /* room 10    */ {kAny, columnAbove(32), columnAbove(37), columnAbove(33), kRightExit},
    /* final room */ {kAny, kAny, kNever, kNever, kBothExits},
});
static_assert(kMoveLimits.size() == kRoomCount);

// Where each edge exit leads. An edge that is no exit of its room names the room itself;
// the final room's right edge leads out of the cemetery, to the win sequence.
struct RoomNeighbours {
    RoomId left;
    RoomId right;
};

constexpr auto kRoomGraph = std::to_array<RoomNeighbours>({
    /* room 1     */ {RoomId::Room1, RoomId::Room2},
    /* room 2     */ {RoomId::Room1, RoomId::Room3},
    /* room 3     */ {RoomId::Room2, RoomId::Room3},
    /* room 4     */ {RoomId::Room5, RoomId::Room6},
    /* room 5     */ {RoomId::Room5, RoomId::Room4},
    /* room 6     */ {RoomId::Room4, RoomId::Room6},
    /* room 7     */ {RoomId::Room7, RoomId::Room8},
    /* room 8     */ {RoomId::Room7, RoomId::Room9},
    /* room 9     */ {RoomId::Room8, RoomId::Room9},
    /* room 10    */ {RoomId::Room10, RoomId::Final},
    /* final room */ {RoomId::Room10, RoomId::Final},
});
static_assert(kRoomGraph.size() == kRoomCount);

constexpr std::size_t indexOf(RoomId room) {
    return static_cast<std::size_t>(room) - 1;
}

// The figure's column when it comes in by the left edge of the next room, and by its right edge;
// it comes in on the ground row.
constexpr int kEntryColumnFromLeft = 2;
constexpr int kEntryColumnFromRight = 79;

constexpr int kLeftEdgeColumn = 1;
constexpr int kRightEdgeColumn = 80;

// The ground: a green edge on y 308, a brown line under it and brown earth to the bottom.
constexpr int kGroundEdgeY = 308;
constexpr int kGroundLastX = 650;
constexpr int kGroundDots = 500;

}  // namespace

const MoveLimits& moveLimitsOf(RoomId room) {
    return kMoveLimits[indexOf(room)];
}

RoomId roomBeyond(RoomId room, Edge edge) {
    const RoomNeighbours& neighbours = kRoomGraph[indexOf(room)];
    return edge == Edge::Left ? neighbours.left : neighbours.right;
}

Transfer leaveBy(Game& g, RoomId room, Edge edge) {
    g.figureRow = kGroundRow;
    g.figureCol = edge == Edge::Right ? kEntryColumnFromLeft : kEntryColumnFromRight;
    if (room == RoomId::Final && edge == Edge::Right) return Transfer::win();
    return Transfer::enterRoom(roomBeyond(room, edge));
}

std::optional<Transfer> roomPass(Game& g, const RoomRules& rules) {
    const std::string lastKey = g.con.pollKey();
    if (g.con.stopped()) return Transfer::quit();

    if (rules.lever && lastKey == " " && g.figureCol == kLeverColumn) {
        rules.lever->flip(g);
        return std::nullopt;
    }

    const MoveLimits& limits = moveLimitsOf(rules.room);
    Edge jumpedOut = Edge::None;
    if (lastKey == "p" && limits.walkRight.allows(g.figureCol)) walkFigure(g, +1);
    if (lastKey == "o" && limits.walkLeft.allows(g.figureCol)) walkFigure(g, -1);
    if (lastKey == "a" && limits.jumpLeft.allows(g.figureCol)) {
        jumpedOut = jumpFigure(g, -1, limits.exits);
    }
    if (lastKey == "q" && limits.jumpRight.allows(g.figureCol)) {
        jumpedOut = jumpFigure(g, +1, limits.exits);
    }
    if (jumpedOut != Edge::None) return leaveBy(g, rules.room, jumpedOut);

    for (const EndOfPassTest& test : rules.tests) {
        switch (test.kind) {
            case EndOfPassTest::Kind::LeftEdge:
                if (g.figureCol == kLeftEdgeColumn) return leaveBy(g, rules.room, Edge::Left);
                break;
            case EndOfPassTest::Kind::RightEdge:
                if (g.figureCol == kRightEdgeColumn) return leaveBy(g, rules.room, Edge::Right);
                break;
            case EndOfPassTest::Kind::Cell:
                if (g.figureCol == test.column && test.action != nullptr) {
                    if (auto next = test.action(g)) return next;
                }
                break;
        }
    }

    if (rules.event != nullptr) return rules.event(g);
    return std::nullopt;
}

Transfer runRoomLoop(Game& g, const RoomRules& rules) {
    for (;;) {
        if (auto next = roomPass(g, rules)) return *next;
    }
}

void commonBackdrop(Game& g) {
    Console& con = g.con;
    // Point by point, left to right; the points right of x 639 fall off the screen.
    for (int x = 0; x <= kGroundLastX; ++x) con.drawLine(x, kGroundEdgeY, x, kGroundEdgeY, 2);
    con.drawLine(0, kGroundEdgeY + 1, kGroundLastX, kGroundEdgeY + 1, 6);
    con.floodFill(5, 310, 6, 6);
    // Dots of colour 6 vanish in the brown; the sequence of draws is x, y, kind.
    for (int i = 0; i < kGroundDots; ++i) {
        const int x = Console::roundToInt(con.random() * 660);
        const int y = Console::roundToInt(con.random() * 40 + 310);
        plotEarthSpeck(g, x, y);
    }
}

void plotEarthSpeck(Game& g, int x, int y) {
    constexpr std::array<int, 3> kSpeckColours{2, 6, 10};
    const int kind = Console::roundToInt(g.con.random() * 2);
    g.con.plotPoint(x, y, kSpeckColours[static_cast<std::size_t>(kind)]);
}

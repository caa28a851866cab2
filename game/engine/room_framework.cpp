/*
 * Runs a room as repeated passes over the shared Game until one yields a Transfer. A pass polls
 * one key, applies at most one action, then checks the room's tests and event against the column
 * the figure now has. Leaving by an edge goes through leaveBy, which also places the figure for
 * the next room.
 */
#include "game/engine/room_framework.h"

#include <array>
#include <cstddef>
#include <string>

namespace {

constexpr int kLeftEdgeColumn = 1;
constexpr int kRightEdgeColumn = 80;

// The ground: a green edge on y 308, a brown line under it and brown earth to the bottom.
constexpr int kGroundEdgeY = 308;
constexpr int kGroundLastX = 650;
constexpr int kGroundDots = 500;

}  // namespace

std::optional<Transfer> roomPass(Game& g, const RoomRules& rules) {
    const std::string lastKey = g.con.pollKey();
    if (g.con.stopped()) return Transfer::quit();

    // A flip ends the pass, so neither tests nor event run; space at another column falls through
    // to them.
    if (rules.lever && lastKey == " " && g.figureCol == kLeverColumn) {
        rules.lever->flip(g);
        return std::nullopt;
    }

    const MoveLimits& limits = rules.moves;
    Edge jumpedOut = Edge::None;
    if (lastKey == "p" && limits.walkRight.allows(g.figureCol)) walkFigure(g, +1);
    if (lastKey == "o" && limits.walkLeft.allows(g.figureCol)) walkFigure(g, -1);
    if (lastKey == "a" && limits.jumpLeft.allows(g.figureCol)) {
        jumpedOut = jumpFigure(g, -1, exitsOf(rules.room));
    }
    if (lastKey == "q" && limits.jumpRight.allows(g.figureCol)) {
        jumpedOut = jumpFigure(g, +1, exitsOf(rules.room));
    }
    // A jump can stop mid-arc: from column 77 rightwards the third step reaches 80 on row 21, and
    // leaveBy puts the figure back on the ground row.
    if (jumpedOut != Edge::None) return leaveBy(g, rules.room, jumpedOut);

    for (const EndOfPassTest& test : rules.tests) {
        switch (test.kind) {
            case EndOfPassTest::Kind::LeftEdge:
                // leaveBy dereferences the exit, so list an edge test only where the room graph
                // has one.
                if (g.figureCol == kLeftEdgeColumn) return leaveBy(g, rules.room, Edge::Left);
                break;
            case EndOfPassTest::Kind::RightEdge:
                if (g.figureCol == kRightEdgeColumn) return leaveBy(g, rules.room, Edge::Right);
                break;
            case EndOfPassTest::Kind::Cell:
                if (g.figureCol == test.column && test.action != nullptr) {
                    // A declined action lets later tests and the event still run.
                    if (auto next = test.action(g)) return next;
                }
                break;
        }
    }

    if (rules.event != nullptr) return rules.event(g);
    return std::nullopt;
}

Transfer runRoomLoop(Game& g, const RoomRules& rules) {
    g.con.setKeyContext(KeyContext::Room);
    for (;;) {
        if (auto next = roomPass(g, rules)) return *next;
    }
}

void commonBackdrop(Game& g) {
    Console& con = g.con;
    // Point by point, left to right; the points right of x 639 fall off the screen.
    for (int x = 0; x <= kGroundLastX; ++x) con.drawLine(x, kGroundEdgeY, x, kGroundEdgeY, 2);
    con.drawLine(0, kGroundEdgeY + 1, kGroundLastX, kGroundEdgeY + 1, 6);
    // The line above must come first, as its colour 6 bounds the fill.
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
    // Rounding favours the middle: 0.3 gives 0.6, hence index 1.
    const int kind = Console::roundToInt(g.con.random() * 2);
    g.con.plotPoint(x, y, kSpeckColours[static_cast<std::size_t>(kind)]);
}

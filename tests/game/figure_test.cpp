// The figure's cell-by-cell moves, the ground of rooms 1 to 9, and the room graph.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/engine/figure.h"
#include "game/engine/room_framework.h"
#include "services/screen_text.h"

namespace {

// A console of its own, so a test can watch the screen at the moment each tone starts.
struct Bench {
    HeadlessBackend backend;
    Console con{backend, ConsoleSettings{}};
    Game g{con};
};

// Where the figure stood and what the screen showed when a jump tone began.
struct ToneMoment {
    std::string tone;
    int row;
    int col;
    std::string cellText;
};

TEST(Jump, ArcRisesTwoRowsAndLandsFourColumnsOnWithATonePerStep) {
    Bench b;
    std::vector<ToneMoment> moments;
    b.con.setTraceSink([&](std::string_view line) {
        if (!line.starts_with("tone ")) return;
        moments.push_back({std::string(line), b.g.figureRow, b.g.figureCol,
                           readCells(b.con.screen(), b.g.figureRow, b.g.figureCol, 1)});
    });
    b.g.figureRow = 22;
    b.g.figureCol = 10;
    printFigure(b.g);

    const Edge edge = jumpFigure(b.g, +1, EdgeExits{true, true});

    EXPECT_EQ(edge, Edge::None);
    const std::array<int, 4> rows{21, 20, 21, 22};
    ASSERT_EQ(moments.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(moments[i].tone, "tone 50 0.5") << "step " << i + 1;
        EXPECT_EQ(moments[i].row, rows[i]) << "step " << i + 1;
        EXPECT_EQ(moments[i].col, 11 + static_cast<int>(i)) << "step " << i + 1;
        EXPECT_EQ(moments[i].cellText, "Ω") << "step " << i + 1;
    }
    // Only the landing cell still shows the figure; every cell it passed is blank again.
    EXPECT_EQ(readCells(b.con.screen(), 22, 10, 5), "    Ω");
    EXPECT_EQ(readCells(b.con.screen(), 21, 11, 3), "   ");
    EXPECT_EQ(readCells(b.con.screen(), 20, 12, 1), " ");
}

TEST(Jump, StepOntoAnExitColumnEndsTheJumpUndrawnAndSilent) {
    struct Case {
        int startCol;
        int step;
        EdgeExits exits;
        Edge edge;
        int tones;
        int lastRow;  // the cell the figure was last printed in
        int lastCol;
        int exitRow;  // the row of the step that reached the edge
    };
    const std::array<Case, 3> cases{{
        {77, +1, {false, true}, Edge::Right, 2, 20, 79, 21},  // step 3 reaches column 80
        {3, -1, {true, true}, Edge::Left, 1, 21, 2, 20},      // step 2 reaches column 1
        {5, -1, {false, true}, Edge::None, 4, 22, 1, 0},      // column 1 is no exit here
    }};
    for (const Case& c : cases) {
        Bench b;
        int tones = 0;
        b.con.setTraceSink(
            [&](std::string_view line) { tones += line.starts_with("tone ") ? 1 : 0; });
        b.g.figureCol = c.startCol;
        const Edge edge = jumpFigure(b.g, c.step, c.exits);
        EXPECT_EQ(edge, c.edge) << "from column " << c.startCol;
        EXPECT_EQ(tones, c.tones) << "from column " << c.startCol;
        EXPECT_EQ(readCells(b.con.screen(), c.lastRow, c.lastCol, 1), "Ω")
            << "from column " << c.startCol;
        if (c.edge != Edge::None) {
            // Nothing was printed on the step that reached the edge.
            EXPECT_EQ(readCells(b.con.screen(), c.exitRow, c.lastCol + c.step, 1), " ");
        }
    }
}

TEST(Walk, MovesOneColumnAndBlanksTheCellLeftBehind) {
    Bench b;
    int tones = 0;
    b.con.setTraceSink([&](std::string_view line) { tones += line.starts_with("tone ") ? 1 : 0; });
    b.g.figureCol = 20;
    b.con.setTextColour(7);
    b.con.printAt(22, 21, "∩");  // scenery in the cell the figure enters and then leaves
    printFigure(b.g);
    walkFigure(b.g, +1);
    EXPECT_EQ(readCells(b.con.screen(), 22, 20, 2), " Ω");
    walkFigure(b.g, +1);
    walkFigure(b.g, -1);
    EXPECT_EQ(b.g.figureCol, 21);
    EXPECT_EQ(readCells(b.con.screen(), 22, 20, 3), " Ω ");
    EXPECT_EQ(b.con.textColour(), 15);
    EXPECT_EQ(tones, 0);
}

TEST(Backdrop, GreenEdgeBrownEarthAndFiveHundredDotsFromTheOneSequence) {
    Bench b;
    commonBackdrop(b.g);
    const Framebuffer& screen = b.con.screen();
    for (int x = 0; x < kScreenWidth; ++x) {
        ASSERT_EQ(screen.at(x, 308), 2) << "x " << x;
        ASSERT_EQ(screen.at(x, 309), 6) << "x " << x;
        ASSERT_EQ(screen.at(x, 307), 0) << "x " << x;
    }
    int green = 0;
    for (int y = 310; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const int colour = screen.at(x, y);
            ASSERT_TRUE(colour == 2 || colour == 6 || colour == 10) << x << "," << y;
            green += colour != 6 ? 1 : 0;
        }
    }
    EXPECT_GT(green, 100);
    EXPECT_LE(green, 500);

    // The dots took exactly three numbers each: the sequence goes on with the 1501st.
    Bench fresh;
    for (int i = 0; i < 1500; ++i) fresh.con.random();
    EXPECT_EQ(b.con.random(), fresh.con.random());

    // A second entry draws other dots on the same ground.
    Bench again;
    again.con.random();
    commonBackdrop(again.g);
    EXPECT_NE(again.con.screen().pixels, screen.pixels);
}

// Every edge of every room: where it leads, or that it is no exit at all.
TEST(RoomGraph, EveryEdgeLeadsWhereTheMapSays) {
    struct Case {
        RoomId room;
        Edge edge;
        std::optional<Transfer> next;
    };
    using enum RoomId;
    const auto to = [](RoomId r) { return std::optional<Transfer>(Transfer::enterRoom(r)); };
    const std::array<Case, 22> cases{{
        {Room1, Edge::Left, std::nullopt},  {Room1, Edge::Right, to(Room2)},
        {Room2, Edge::Left, to(Room1)},     {Room2, Edge::Right, to(Room3)},
        {Room3, Edge::Left, to(Room2)},     {Room3, Edge::Right, std::nullopt},
        {Room4, Edge::Left, to(Room5)},     {Room4, Edge::Right, to(Room6)},
        {Room5, Edge::Left, std::nullopt},  {Room5, Edge::Right, to(Room4)},
        {Room6, Edge::Left, to(Room4)},     {Room6, Edge::Right, std::nullopt},
        {Room7, Edge::Left, std::nullopt},  {Room7, Edge::Right, to(Room8)},
        {Room8, Edge::Left, to(Room7)},     {Room8, Edge::Right, to(Room9)},
        {Room9, Edge::Left, to(Room8)},     {Room9, Edge::Right, std::nullopt},
        {Room10, Edge::Left, std::nullopt}, {Room10, Edge::Right, to(Final)},
        {Final, Edge::Left, to(Room10)},    {Final, Edge::Right, Transfer::win()},
    }};
    for (const Case& c : cases) {
        const EdgeExits exits = exitsOf(c.room);
        const bool isExit = c.edge == Edge::Left ? exits.left : exits.right;
        const int room = static_cast<int>(c.room);
        const bool right = c.edge == Edge::Right;
        EXPECT_EQ(isExit, c.next.has_value()) << "room " << room << (right ? " right" : " left");
        if (!c.next) continue;
        Bench b;
        b.g.figureRow = 21;
        b.g.figureCol = right ? 80 : 1;
        EXPECT_EQ(leaveBy(b.g, c.room, c.edge), *c.next) << "room " << room;
        EXPECT_EQ(b.g.figureRow, 22);
        EXPECT_EQ(b.g.figureCol, right ? 2 : 79) << "room " << room;
    }
}

}  // namespace

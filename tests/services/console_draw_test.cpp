/*
 * Draws on a Console and judges the result by the pixels of its Framebuffer, 640 by 350 with both
 * axes starting at 0. The fixture opens the screen before each test; drawing goes through con, and
 * the picture is read back through screen() with helpers that list or count the pixels of a
 * colour. Shapes get different colours so that they can be counted apart. Tests that draw several
 * cases on one console clear or reopen the screen in between, since the counts cover the whole
 * picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "services/console.h"
#include "tests/support/picture.h"
#include "tests/support/recording_backend.h"

namespace {

class ConsoleDraw : public ::testing::Test {
  protected:
    ConsoleDraw() { con.openScreen(); }

    const Framebuffer& screen() const { return con.screen(); }

    // Must stay declared before con, which is constructed from it: members are built in the order
    // of their declaration.
    RecordingBackend backend;
    Console con{backend};
};

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    std::vector<Pixel> expected;
};

TEST_F(ConsoleDraw, LinesLightExactlyTheirBresenhamPixelsEndsIncluded) {
    // The shallow line shows the rounding: y is 2x/5 to the nearest row, so x = 1 gives 0.4 and
    // stays in row 0, while x = 2 gives 0.8 and moves to row 1. The last line leaves at the
    // corner, and its pixels from (640, 350) on are dropped.
    const std::vector<LineCase> cases{
        {"point", 5, 5, 5, 5, {{5, 5}}},
        {"horizontal", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {"vertical upwards", 4, 9, 4, 6, {{4, 6}, {4, 7}, {4, 8}, {4, 9}}},
        {"diagonal", 0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
        {"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        {"steep leftwards", 3, 0, 1, 5, {{3, 0}, {3, 1}, {2, 2}, {2, 3}, {1, 4}, {1, 5}}},
        {"off screen end", 637, 347, 642, 352, {{637, 347}, {638, 348}, {639, 349}}},
    };
    for (const LineCase& c : cases) {
        con.clearScreen();
        con.drawLine(c.x1, c.y1, c.x2, c.y2, 12);
        std::vector<Pixel> expected = c.expected;
        // By row, then by column, the order in which pixelsOfColour lists its pixels. The table
        // can thus follow the direction of the line.
        std::sort(expected.begin(), expected.end(), [](Pixel a, Pixel b) {
            return a.second != b.second ? a.second < b.second : a.first < b.first;
        });
        EXPECT_EQ(pixelsOfColour(screen(), 12), expected) << c.name;
        // The check above sees colour 12 only; this one shows that no pixel was lit in another
        // colour.
        EXPECT_EQ(litPixels(screen()).size(), expected.size()) << c.name;
    }
}

TEST_F(ConsoleDraw, LineWithoutColourUsesTheTextColour) {
    con.setTextColour(9);
    con.drawLine(10, 10, 20, 10);
    // Both ends count: 10 to 20 is 11 pixels.
    EXPECT_EQ(countColour(screen(), 9), 11);
}

TEST_F(ConsoleDraw, EverythingIsClippedPerPixelAtTheScreenEdges) {
    con.drawLine(630, 345, 670, 350, 3);
    con.fillBox(635, 340, 670, 350, 4);
    con.drawBox(-5, -5, 5, 5, 5);
    // 640 and 350 are the first column and row outside the screen.
    con.plotPoint(640, 100, 6);
    con.plotPoint(100, 350, 6);
    con.drawEllipse(0, 0, 10, 7, 1.0);
    con.floodFill(700, 10, 8, 8);
    // fillBox covers x 635..639, y 340..349 whole; the box shows its two inner sides.
    EXPECT_EQ(countColour(screen(), 4), 5 * 10);
    EXPECT_EQ(screen().at(5, 0), 5);
    EXPECT_EQ(screen().at(0, 5), 5);
    // The sides at x = 5 and y = 5 each run from 0 to 5, 6 pixels, and share the corner (5, 5),
    // which makes 11.
    EXPECT_EQ(countColour(screen(), 5), 6 + 6 - 1);
    EXPECT_EQ(countColour(screen(), 6), 0);
    EXPECT_EQ(countColour(screen(), 8), 0);
    EXPECT_EQ(screen().at(10, 0), 7);
    EXPECT_EQ(screen().at(0, 10), 7);
    // Only part of the line is left to see, since the filled box was drawn over its last columns,
    // 635 to 639.
    EXPECT_GT(countColour(screen(), 3), 0);
}

TEST_F(ConsoleDraw, BoxesAreTheSameForCornersInEitherOrder) {
    const int corners[][4] = {
        {10, 20, 30, 40}, {30, 40, 10, 20}, {30, 20, 10, 40}, {10, 40, 30, 20}};
    for (const auto& c : corners) {
        con.clearScreen();
        con.drawBox(c[0], c[1], c[2], c[3], 2);
        // The box is 21 pixels wide and high, ends included. The upright sides add 19 each because
        // their corners belong to the level ones: 80 in all.
        EXPECT_EQ(countColour(screen(), 2), 2 * 21 + 2 * 19);
        EXPECT_TRUE(blankOutside(screen(), 10, 20, 30, 40));
        EXPECT_EQ(screen().at(10, 20), 2);
        EXPECT_EQ(screen().at(30, 40), 2);
        EXPECT_EQ(screen().at(20, 30), 0);
        con.clearScreen();
        con.fillBox(c[0], c[1], c[2], c[3], 2);
        EXPECT_EQ(countColour(screen(), 2), 21 * 21);
        EXPECT_TRUE(blankOutside(screen(), 10, 20, 30, 40));
    }
}

// draw is a plain function pointer, so the lambdas in the table cannot capture anything. The
// expected cursor is not clipped and may lie off the screen.
struct CursorCase {
    const char* name;
    void (*draw)(Console&);
    int cursorX, cursorY;
};

TEST_F(ConsoleDraw, LineToStartsAtTheLastPointDrawn) {
    const std::vector<CursorCase> cases{
        {"line end", [](Console& c) { c.drawLine(100, 100, 200, 150, 1); }, 200, 150},
        {"point", [](Console& c) { c.plotPoint(300, 20, 1); }, 300, 20},
        {"box second corner", [](Console& c) { c.drawBox(50, 60, 40, 30, 1); }, 40, 30},
        {"filled box second corner", [](Console& c) { c.fillBox(50, 60, 40, 30, 1); }, 40, 30},
        {"ellipse centre", [](Console& c) { c.drawEllipse(400, 200, 30, 1); }, 400, 200},
        {"fill point", [](Console& c) { c.floodFill(500, 300, 1); }, 500, 300},
        {"off-screen end", [](Console& c) { c.drawLine(600, 300, 670, 350, 1); }, 670, 350},
        {"after a line-to", [](Console& c) { c.drawLineTo(10, 10, 1); }, 10, 10},
    };
    for (const CursorCase& c : cases) {
        // The previous case's line in colour 14 must be gone, or it would be counted again below.
        con.openScreen();
        c.draw(con);
        // A vertical line-to from the cursor down to row 349 marks the cursor's column.
        con.drawLineTo(std::min(c.cursorX, 639), 349, 14);
        EXPECT_EQ(screen().at(std::min(c.cursorX, 639), 349), 14) << c.name;
        if (Framebuffer::contains(c.cursorX, c.cursorY)) {
            EXPECT_EQ(screen().at(c.cursorX, c.cursorY), 14) << c.name;
        }
        // A vertical line lights one pixel per row: from row 150 down to 349 that is 200. The
        // off-screen cursor in row 350 is left out, as its line is not vertical.
        if (c.cursorY < 349) {
            EXPECT_EQ(countColour(screen(), 14), 349 - c.cursorY + 1) << c.name;
        }
    }
}

// rx and ry are the radii expected from r and aspect. Up to an aspect of 1, r is the horizontal
// radius and ry is r * aspect rounded, so 7 at 0.2 gives 1.4 and ry = 1. Above 1, r is the
// vertical radius: 20 at 2.0 gives rx = 10.
struct EllipseCase {
    int r;
    double aspect;
    int rx, ry;
};

// ConsoleDraw is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class EllipseShape : public ConsoleDraw, public ::testing::WithParamInterface<EllipseCase> {};

TEST_P(EllipseShape, ReachesItsRadiiAndClosesAgainstAFill) {
    const EllipseCase c = GetParam();
    // Around this centre even the largest ellipse, 150 by 109, stays on the screen, so at() is
    // never asked for a pixel outside.
    const int cx = 320;
    const int cy = 175;
    con.drawEllipse(cx, cy, c.r, 4, c.aspect);
    ASSERT_TRUE(blankOutside(screen(), cx - c.rx, cy - c.ry, cx + c.rx, cy + c.ry));
    // The centre row runs out exactly to centre +- rx; the top and bottom rows are cy -+ ry.
    for (const int x : {cx - c.rx, cx + c.rx}) EXPECT_EQ(screen().at(x, cy), 4) << x;
    bool top = false;
    bool bottom = false;
    for (int x = cx - c.rx; x <= cx + c.rx; ++x) {
        // How far the outermost rows extend depends on the shape, so one lit pixel anywhere in
        // them is enough.
        top = top || screen().at(x, cy - c.ry) == 4;
        bottom = bottom || screen().at(x, cy + c.ry) == 4;
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(bottom);
    // Symmetric about both axes.
    for (int dy = 0; dy <= c.ry; ++dy) {
        for (int dx = 0; dx <= c.rx; ++dx) {
            const int v = screen().at(cx + dx, cy + dy);
            ASSERT_EQ(screen().at(cx - dx, cy + dy), v);
            ASSERT_EQ(screen().at(cx + dx, cy - dy), v);
            ASSERT_EQ(screen().at(cx - dx, cy - dy), v);
        }
    }
    // A fill started inside stays inside; one started outside leaves the inside alone.
    con.floodFill(cx, cy, 5, 4);
    EXPECT_TRUE(blankOutside(screen(), cx - c.rx, cy - c.ry, cx + c.rx, cy + c.ry));
    const int inside = countColour(screen(), 5);
    // Colour 5 is no border to this fill, so a gap in the outline would let it in and lower the
    // count of 5.
    con.floodFill(0, 0, 6, 4);
    EXPECT_EQ(countColour(screen(), 5), inside);
    // With no background left, the two fills and the outline cover the whole screen and no pocket
    // was missed.
    EXPECT_EQ(countColour(screen(), 0), 0);
}

INSTANTIATE_TEST_SUITE_P(
    RadiiAndAspects, EllipseShape,
    ::testing::Values(EllipseCase{30, kDefaultAspect, 30, 22},
                      EllipseCase{10, kDefaultAspect, 10, 7}, EllipseCase{40, 0.2, 40, 8},
                      EllipseCase{30, 0.233333, 30, 7}, EllipseCase{12, 0.333333, 12, 4},
                      EllipseCase{7, 0.2, 7, 1}, EllipseCase{25, 1.0, 25, 25},
                      EllipseCase{20, 2.0, 10, 20}, EllipseCase{3, kDefaultAspect, 3, 2},
                      EllipseCase{150, kDefaultAspect, 150, 109}),
    [](const testing::TestParamInfo<EllipseCase>& point) {
        // The radii are in the name because r alone is not unique: 30 occurs with two aspects, as
        // r30_30x22 and r30_30x7.
        return "r" + std::to_string(point.param.r) + "_" + std::to_string(point.param.rx) + "x" +
               std::to_string(point.param.ry);
    });

TEST_F(ConsoleDraw, DegenerateEllipsesArePointsAndLines) {
    con.drawEllipse(100, 100, 0, 3);
    EXPECT_EQ(pixelsOfColour(screen(), 3), (std::vector<Pixel>{{100, 100}}));
    con.clearScreen();
    // ry = round(2 * 0.2) = 0: a flat ellipse is the horizontal line through the centre.
    con.drawEllipse(100, 100, 2, 3, 0.2);
    EXPECT_EQ(pixelsOfColour(screen(), 3),
              (std::vector<Pixel>{{98, 100}, {99, 100}, {100, 100}, {101, 100}, {102, 100}}));
    EXPECT_EQ(litPixels(screen()).size(), 5u);
}

TEST_F(ConsoleDraw, FloodFillPaintsTheRegionUpToItsBorder) {
    con.drawBox(100, 100, 200, 150, 4);
    con.drawLine(150, 101, 150, 149, 2);  // paint colour, not a border: the fill crosses it
    con.floodFill(120, 120, 2, 4);
    // The inside runs from 101 to 199 and from 101 to 149, which is 99 by 49 pixels, the crossed
    // line included.
    EXPECT_EQ(countColour(screen(), 2), 99 * 49);
    EXPECT_EQ(countColour(screen(), 4), 2 * 101 + 2 * 49);
    EXPECT_TRUE(blankOutside(screen(), 100, 100, 200, 150));

    // With the border equal to the paint, the same line now stops it.
    con.clearScreen();
    con.drawBox(100, 100, 200, 150, 2);
    con.drawLine(150, 101, 150, 149, 2);
    // Without a fourth argument the paint colour is itself the border.
    con.floodFill(120, 120, 2);
    EXPECT_EQ(screen().at(149, 120), 2);
    EXPECT_EQ(screen().at(151, 120), 0);
}

TEST_F(ConsoleDraw, FloodFillStartedOnTheBorderOrOffScreenDoesNothing) {
    con.drawBox(100, 100, 200, 150, 4);
    // None of the three starting points is open: (100, 120) lies on the box's left side, x = -1 is
    // left of the screen and y = 350 is below it.
    con.floodFill(100, 120, 9, 4);
    con.floodFill(-1, 120, 9, 4);
    con.floodFill(100, 350, 9, 4);
    EXPECT_EQ(countColour(screen(), 9), 0);
    EXPECT_EQ(countColour(screen(), 4), 2 * 101 + 2 * 49);
}

TEST_F(ConsoleDraw, FloodFillFollowsAWindingCorridor) {
    // Walls hanging from the top and standing on the bottom in turn: the fill must turn back
    // up and down through every gap, the case a single-direction scanline fill misses.
    con.drawBox(0, 0, 639, 349, 4);
    for (int x = 20; x < 620; x += 20) {
        // Odd walls leave rows 341 to 348 open at the bottom, even ones rows 1 to 9 at the top, so
        // the way through alternates between the two.
        if ((x / 20) % 2 == 1) {
            con.drawLine(x, 1, x, 340, 4);
        } else {
            con.drawLine(x, 10, x, 348, 4);
        }
    }
    // Counted from the picture before the fill, so the expected area follows the walls actually
    // drawn.
    const int walls = countColour(screen(), 4);
    con.floodFill(10, 200, 1, 4);
    EXPECT_EQ(countColour(screen(), 1), kScreenWidth * kScreenHeight - walls);
    EXPECT_EQ(countColour(screen(), 0), 0);
}

TEST_F(ConsoleDraw, WholeScreenFillRepaintsEveryPixelIncludingPaintColoured) {
    con.fillBox(0, 0, 639, 174, 3);
    // Colour 15 is nowhere on the screen, so nothing bounds the fill. Rows 0 to 174 already have
    // the paint colour, and all 640 * 350 = 224000 pixels must have it afterwards.
    con.floodFill(320, 300, 3, 15);
    EXPECT_EQ(countColour(screen(), 3), kScreenWidth * kScreenHeight);
}

}  // namespace

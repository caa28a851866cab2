/*
 * Prints text through a Console and checks the pixels it leaves, either glyph by glyph with
 * cellShows or by reading characters back with readCells. Cells count from 1, 25 rows of 80
 * columns, while pixels count from 0, so the checks keep converting between the two. Several tests
 * fill the screen with another colour first, to tell pixels painted with index 0 from pixels left
 * alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "services/console.h"
#include "services/font.h"
#include "services/screen_text.h"
#include "tests/support/picture.h"
#include "tests/support/recording_backend.h"

namespace {

using namespace std::string_view_literals;

class ConsoleText : public ::testing::Test {
  protected:
    ConsoleText() { con.openScreen(); }

    const Framebuffer& screen() const { return con.screen(); }

    // True if cell (row, col) shows `code`'s glyph in `colour` on index 0, pixel for pixel.
    bool cellShows(int row, int col, std::uint8_t code, int colour) const {
        const GlyphRows& glyph = glyphFor(code);
        for (int dy = 0; dy < kCellHeight; ++dy) {
            for (int dx = 0; dx < kCellWidth; ++dx) {
                // Bit 7 is the leftmost pixel of a glyph row.
                const bool lit = (glyph[dy] >> (7 - dx)) & 1;
                // Cell (3, 5) starts at pixel (32, 28).
                const int pixel =
                    screen().at((col - 1) * kCellWidth + dx, (row - 1) * kCellHeight + dy);
                if (pixel != (lit ? colour : 0)) return false;
            }
        }
        return true;
    }

    RecordingBackend backend;
    Console con{backend};
};

TEST_F(ConsoleText, PrintRepaintsEachCellWholeInTheTextColour) {
    con.fillBox(0, 0, 639, 349, 9);
    con.setTextColour(14);
    con.printAt(3, 5, "Ab");
    EXPECT_TRUE(cellShows(3, 5, 'A', 14));
    EXPECT_TRUE(cellShows(3, 6, 'b', 14));
    // Nothing around the two cells changed.
    EXPECT_EQ(countColour(screen(), 9),
              kScreenWidth * kScreenHeight - 2 * kCellWidth * kCellHeight);
    EXPECT_EQ(readCells(screen(), 3, 5, 2), "Ab");
}

TEST_F(ConsoleText, BlankAndCharacterZeroEraseACell) {
    con.fillBox(0, 0, 639, 349, 9);
    // The sv suffix keeps the length; as a plain C string the text would end at the leading zero.
    con.printAt(1, 1, "\0 x"sv);
    for (int y = 0; y < kCellHeight; ++y) {
        for (int x = 0; x < 2 * kCellWidth; ++x) EXPECT_EQ(screen().at(x, y), 0) << x << "," << y;
    }
    EXPECT_TRUE(cellShows(1, 3, 'x', 15));
    EXPECT_EQ(screen().at(3 * kCellWidth, 0), 9);
    EXPECT_EQ(readCells(screen(), 1, 1, 3), "  x");
}

TEST_F(ConsoleText, TextIsClippedAtColumnEightyAndNeverWraps) {
    con.printAt(2, 78, "ABCDEF");
    // Columns 78 to 80 take "ABC", pixels 616 to 639; the rest is dropped.
    EXPECT_EQ(readCells(screen(), 2, 78, 3), "ABC");
    EXPECT_TRUE(blankOutside(screen(), 77 * 8, 14, 639, 27));
    con.clearScreen();
    con.printAt(0, 1, "hidden");
    con.printAt(26, 1, "hidden");
    EXPECT_TRUE(litPixels(screen()).empty());
    // "x" and "y" fall on columns -1 and 0, so "A" lands in column 1.
    con.printAt(3, -1, "xyAB");  // starts two cells left of the screen
    EXPECT_EQ(readCells(screen(), 3, 1, 3), "AB ");
    EXPECT_TRUE(blankOutside(screen(), 0, 28, 15, 41));
}

TEST_F(ConsoleText, Utf8TextPrintsItsCodePageCharacters) {
    // Twelve UTF-8 bytes fill five cells; a character missing from the code page still takes up
    // one.
    con.printAt(5, 1, "Ωä∩€ß");
    EXPECT_TRUE(cellShows(5, 1, 234, 15));
    EXPECT_TRUE(cellShows(5, 2, 0x84, 15));
    EXPECT_TRUE(cellShows(5, 3, 239, 15));
    EXPECT_TRUE(cellShows(5, 4, '?', 15));  // no euro sign in the code page
    EXPECT_TRUE(cellShows(5, 5, 0xE1, 15));
    EXPECT_EQ(readCells(screen(), 5, 1, 6), "Ωä∩?ß ");
}

TEST_F(ConsoleText, ReadCellsTellsGlyphsFromOtherPictures) {
    const std::string prompt = "Noch 'ne Runde  (j/n)  ?   ";
    con.setTextColour(3);
    con.printAt(11, 25, prompt);
    EXPECT_EQ(readCells(screen(), 11, 25, static_cast<int>(prompt.size())), prompt);
    // A stray pixel in the "N", and one pixel of the "o" in a second colour.
    const auto firstPixel = [](std::uint8_t code, bool lit) {
        const GlyphRows& glyph = glyphFor(code);
        for (int dy = 0; dy < kCellHeight; ++dy) {
            for (int dx = 0; dx < kCellWidth; ++dx) {
                if ((((glyph[dy] >> (7 - dx)) & 1) != 0) == lit) return Pixel{dx, dy};
            }
        }
        return Pixel{0, 0};
    };
    const Pixel stray = firstPixel('N', false);
    const Pixel recoloured = firstPixel('o', true);
    con.plotPoint(24 * 8 + stray.first, 10 * 14 + stray.second, 3);
    con.plotPoint(25 * 8 + recoloured.first, 10 * 14 + recoloured.second, 5);
    // Either kind of damage makes a cell unreadable, and the untouched "c" beside them still
    // reads.
    EXPECT_EQ(readCells(screen(), 11, 25, 3), "??c");
    // Cells off the screen read as "?" too: row 0 here, column 81 below, where column 80 is merely
    // blank.
    EXPECT_EQ(readCells(screen(), 0, 1, 1), "?");
    EXPECT_EQ(readCells(screen(), 25, 80, 2), " ?");
}

struct TombstoneCase {
    int row, col, lineY, fillY, colour;
};

// The controls screen draws a tombstone as "∩" closed by a line and filled: the picture must
// stay inside the character's cell, so the arch's inside is open only at its bottom.
TEST_F(ConsoleText, ArchClosedAndFilledStaysInsideItsCell) {
    // Row 12 starts at pixel 154, so the line at 166 lies on glyph row 12 and the fill starts on
    // glyph row 10. In row 13, from pixel 168, they are rows 12 and 9.
    const TombstoneCase cases[] = {{12, 5, 166, 164, 7}, {13, 5, 180, 177, 8}};
    for (const TombstoneCase& c : cases) {
        // The previous tombstone would otherwise count as pixels outside this cell.
        con.clearScreen();
        con.setTextColour(c.colour);
        con.printAt(c.row, c.col, "∩");
        con.drawLine(32, c.lineY, 38, c.lineY, c.colour);
        con.floodFill(34, c.fillY, c.colour, c.colour);
        const int left = (c.col - 1) * kCellWidth;
        const int top = (c.row - 1) * kCellHeight;
        EXPECT_TRUE(blankOutside(screen(), left, top, left + 7, top + 13)) << c.row;
        // Shows that the fill painted its starting point; a fill that did nothing would pass the
        // check above.
        EXPECT_EQ(screen().at(34, c.fillY), c.colour) << c.row;
    }
}

}  // namespace

// The story and controls pages: their texts, the enemy pictures, and the key that leaves them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "game/flow/screens.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

// One run of text expected on the screen. Rows and columns count from 1; `cells` counts
// characters, not bytes, so "fürchterliche Gestalten herumtreiben." is 37 although the ü takes two
// bytes in UTF-8.
struct CellText {
    int row;
    int col;
    int cells;
    const char* text;
};

// Shows one page by itself, without the menu. With no keys given nothing leaves the page, so the
// run's last screen is the page itself. Background 1 is set first, so that the checks for colour 0
// test what the page makes of a background it did not choose.
GameRun page(void (*show)(Game&), const std::string& keys = "") {
    GameRunSettings settings;
    settings.keys = keys;
    return runGameCode(settings, [show](Game& g) {
        g.con.setBackground(1);
        show(g);
    });
}

// `lines` is generic because the two pages pass arrays of different sizes. A mismatch does not
// stop the loop, so one run reports every wrong row.
void expectTexts(const Framebuffer& screen, const auto& lines) {
    for (const CellText& line : lines) {
        EXPECT_EQ(readCells(screen, line.row, line.col, line.cells), line.text)
            << "row " << line.row;
    }
}

TEST(StoryPage, ShowsTheStoryInsideTheFrame) {
    const GameRun run = page(showStoryScreen);
    EXPECT_EQ(run.trace.lines.front(), "story");
    // A blank at the end of a text is part of the check: the cell after the last letter must read
    // as empty. `cells` has to grow with it, as in "STORY " with 6.
    const std::array<CellText, 8> lines{{
        {3, 30, 6, "STORY "},
        {4, 30, 6, "───── "},
        {6, 5, 63, "In einer unheimlichen Nacht träumst Du von einem schrecklichen "},
        {7, 5, 62, "Friedhof, auf dem die Toten keine Ruhe finden und auf dem sich"},
        {8, 5, 37, "fürchterliche Gestalten herumtreiben."},
        {9, 5, 45, "Plötzlich hörst Du einen lauten Donnerschlag."},
        {10, 5, 63, "Du wachst auf und merkst, daß Du Dich jetzt wirklich auf diesem"},
        {11, 5, 48, "Friedhof befindest und versuchst zu fliehen ... "},
    }};
    expectTexts(run.end.screen, lines);
    // The frame is a nest of one-pixel boxes, and box k runs through x = k in colour k: x 2 shows
    // colour 2, x 15 colour 15.
    for (int k = 2; k <= 15; ++k) EXPECT_EQ(run.end.screen.at(k, 200), k) << "frame box " << k;
}

TEST(ControlsPage, ShowsTheKeysAndTheNotes) {
    const GameRun run = page(showControlsScreen);
    EXPECT_EQ(run.trace.lines.front(), "controls");
    // The captions of rows 12 to 15 start at column 8 because column 5 holds drawn pictures, which
    // the next test checks by pixel.
    const std::array<CellText, 16> lines{{
        {3, 25, 21, "STEUERUNG UND GEGNER "},
        {4, 25, 21, "──────────────────── "},
        {6, 5, 24, "Q = nach rechts springen"},
        {7, 5, 23, "A = nach links springen"},
        {8, 5, 22, "P = nach rechts laufen"},
        {9, 5, 21, "O = nach links laufen"},
        {10, 5, 28, "LEERTASTE = Schalter umlegen"},
        {12, 8, 9, "Grabstein"},
        {13, 8, 9, "Grabstein"},
        {14, 8, 9, "Grabkreuz"},
        {15, 8, 9, "Grabkreuz"},
        {16, 5, 8, "Ω  Toter"},
        {18, 5, 67, "Es gibt natürlich noch viel mehr Feinde und Fallen in diesem Spiel,"},
        {19, 5, 43, "z.B. Dämonen, Gewitterwolken, Minen, u.v.m."},
        {20, 5, 68, "Wichtig: Der Blitz von einer Gewitterwolke ist nur tödlich, wenn die"},
        {21, 5, 48, "Spielfigur unter dem Blitz auf dem Boden steht !"},
    }};
    expectTexts(run.end.screen, lines);
    // The underline under "auf dem Boden steht !", columns 32 to 52.
    for (int x = 240; x <= 420; ++x) {
        // Cells are 8 pixels wide, so column 32 starts at (32 - 1) * 8 = 248. Column 52 ends at
        // 415, and the line stops one pixel before that. The loop runs past both ends to catch a
        // line that is too long.
        EXPECT_EQ(run.end.screen.at(x, 294), x >= 248 && x <= 414 ? 15 : 0) << "x " << x;
    }
}

// How many pixels of `colour` lie inside the frame but outside the given cells.
int strayPixels(const Framebuffer& s, int colour, std::initializer_list<std::array<int, 2>> cells) {
    int stray = 0;
    // These bounds leave out the frame, whose boxes 7 and 8 have the same colours as the
    // tombstones and would be counted as stray.
    for (int y = 16; y < 334; ++y) {
        for (int x = 16; x < 614; ++x) {
            bool inCell = false;
            for (const auto& [row, col] : cells) {
                // Turns a pixel into its 1-based cell: (34, 164) gives column 34 / 8 + 1 = 5 and
                // row 164 / 14 + 1 = 12.
                inCell = inCell || (x / 8 + 1 == col && y / 14 + 1 == row);
            }
            if (!inCell && s.at(x, y) == colour) ++stray;
        }
    }
    return stray;
}

// The two tombstones are arches closed one pixel above the cell's bottom and filled; the fill
// stays inside the arch, so nothing of the picture's colour lies outside its cell.
TEST(ControlsPage, TombstonePicturesAreFilledArchesInsideTheirCells) {
    const GameRun run = page(showControlsScreen);
    const Framebuffer& s = run.end.screen;
    struct Tombstone {
        int row;
        int colour;
        // Kept per tombstone since it is no fixed distance from the cell's top: 164 is 10 below
        // 154, 177 is 9 below 168.
        int fillY;
    };
    for (const Tombstone& t : std::array<Tombstone, 2>{{{12, 7, 164}, {13, 8, 177}}}) {
        const int top = (t.row - 1) * 14;
        EXPECT_EQ(s.at(34, t.fillY), t.colour) << "row " << t.row;
        EXPECT_EQ(s.at(33, top + 10), t.colour) << "inside the arch";
        // The closing line runs from x 32 to 38, while the cell reaches to 39. The fill is held in
        // by this line, so a gap in it would let the colour run out.
        EXPECT_EQ(s.at(32, top + 12), t.colour) << "the closing line";
        EXPECT_EQ(s.at(38, top + 12), t.colour);
        EXPECT_EQ(s.at(39, top + 12), 0) << "right of the closing line";
        EXPECT_EQ(s.at(34, top + 13), 0) << "the cell's last pixel row";
    }
    EXPECT_EQ(strayPixels(s, 7, {{12, 5}}), 0);
    // Colour 8 is also the colour of the lower cross, so its cell in row 15 is allowed too.
    EXPECT_EQ(strayPixels(s, 8, {{13, 5}, {15, 5}}), 0);
    // The crosses: a two-pixel bar and a three-pixel post.
    EXPECT_EQ(s.at(32, 187), 6);
    EXPECT_EQ(s.at(38, 188), 6);
    EXPECT_EQ(s.at(35, 195), 6);
    EXPECT_EQ(s.at(37, 192), 0);
    EXPECT_EQ(s.at(32, 201), 8);
    EXPECT_EQ(s.at(34, 196), 8);
}

// Any key leaves a page, the menu keys too, and is used up there.
TEST(Pages, AnyKeyLeavesAndIsConsumed) {
    for (const char* key : {"x", ".", "-", " "}) {
        for (auto show : {showStoryScreen, showControlsScreen}) {
            GameRunSettings settings;
            // The "z" shows how much the page took: if the page left its own key unread, the poll
            // would return that key, and if it read too much, "z" would be gone.
            settings.keys = std::string(key) + "z";
            std::string after;
            runGameCode(settings, [&](Game& g) {
                show(g);
                after = g.con.pollKey();
            });
            EXPECT_EQ(after, "z") << "key " << key;
        }
    }
}

}  // namespace

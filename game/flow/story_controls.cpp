// The story and controls pages of the menu, and the way back to DOS.
#include <array>
#include <string_view>

#include "game/flow/screens.h"

namespace {

// One line of a page; row and col are text cells counted from 1, each 8 pixels wide and 14 high,
// so column 5 starts at x 32.
struct PageLine {
    int row;
    int col;
    int colour;
    std::string_view text;
};

// The array size is spelled out, so a new line needs a new count; too large a count would add
// empty entries at row 0, which printLines would print too.
constexpr std::array<PageLine, 8> kStoryLines{{
    {3, 30, 15, "STORY"},
    {4, 30, 15, "─────"},
    {6, 5, 10, "In einer unheimlichen Nacht träumst Du von einem schrecklichen"},
    {7, 5, 10, "Friedhof, auf dem die Toten keine Ruhe finden und auf dem sich"},
    {8, 5, 10, "fürchterliche Gestalten herumtreiben."},
    {9, 5, 10, "Plötzlich hörst Du einen lauten Donnerschlag."},
    {10, 5, 10, "Du wachst auf und merkst, daß Du Dich jetzt wirklich auf diesem"},
    {11, 5, 10, "Friedhof befindest und versuchst zu fliehen ... "},
}};

constexpr std::array<PageLine, 7> kControlsHeading{{
    {3, 25, 11, "STEUERUNG UND GEGNER"},
    {4, 25, 11, "────────────────────"},
    {6, 5, 14, "Q = nach rechts springen"},
    {7, 5, 14, "A = nach links springen"},
    {8, 5, 14, "P = nach rechts laufen"},
    {9, 5, 14, "O = nach links laufen"},
    {10, 5, 14, "LEERTASTE = Schalter umlegen"},
}};

constexpr std::array<PageLine, 4> kControlsNotes{{
    {18, 5, 15, "Es gibt natürlich noch viel mehr Feinde und Fallen in diesem Spiel,"},
    {19, 5, 15, "z.B. Dämonen, Gewitterwolken, Minen, u.v.m."},
    {20, 5, 15, "Wichtig: Der Blitz von einer Gewitterwolke ist nur tödlich, wenn die"},
    {21, 5, 15, "Spielfigur unter dem Blitz auf dem Boden steht !"},
}};

constexpr int kLabelColour = 13;

// Sets the colour before each print because printAt takes none; N is deduced, so tables of
// different lengths share this code.
template <std::size_t N>
void printLines(Console& con, const std::array<PageLine, N>& lines) {
    for (const PageLine& line : lines) {
        con.setTextColour(line.colour);
        con.printAt(line.row, line.col, line.text);
    }
}

void printLabel(Console& con, int row, std::string_view text) {
    con.setTextColour(kLabelColour);
    con.printAt(row, 8, text);
}

// The arch of glyph 239 closed by a line one pixel above the cell's bottom, then filled.
void drawTombstonePicture(Console& con, int row, int colour, int closeY, int fillY) {
    con.setTextColour(colour);
    con.printAt(row, 5, "∩");
    // Row 12 covers y 154 to 167, hence closeY 166; row 13 ends at y 181, hence 180. The closing
    // line must come before the fill, which is bounded by the same colour and would run out of the
    // open arch.
    con.drawLine(32, closeY, 38, closeY, colour);
    con.floodFill(34, fillY, colour, colour);
}

// A cross of a two-pixel crossbar at `barY` and a three-pixel post from `topY` to `bottomY`.
void drawCrossPicture(Console& con, int colour, int barY, int topY, int bottomY) {
    con.drawLine(32, barY, 38, barY, colour);
    con.drawLine(32, barY + 1, 38, barY + 1, colour);
    con.drawLine(36, bottomY, 36, topY, colour);
    con.drawLine(35, bottomY, 35, topY, colour);
    con.drawLine(34, bottomY, 34, topY, colour);
}

void drawEnemyPictures(Console& con) {
    drawTombstonePicture(con, 12, 7, 166, 164);
    printLabel(con, 12, "Grabstein");
    drawTombstonePicture(con, 13, 8, 180, 177);
    printLabel(con, 13, "Grabstein");
    printLabel(con, 14, "Grabkreuz");
    drawCrossPicture(con, 6, 187, 183, 195);
    printLabel(con, 15, "Grabkreuz");
    drawCrossPicture(con, 8, 200, 196, 208);
    // printLabel has left its own colour set, so the glyph needs this one.
    con.setTextColour(10);
    con.printAt(16, 5, "Ω");
    printLabel(con, 16, "Toter");
}

}  // namespace

void showStoryScreen(Game& g) {
    Console& con = g.con;
    con.trace("story");
    con.clearScreen();
    drawRainbowFrame(g, 350);
    printLines(con, kStoryLines);
    con.waitForKey();
}

// The three blocks keep to rows of their own: heading 3 to 10, pictures 12 to 16, notes 18 to 21.
// The underline starts at x 248 because its phrase begins in column 32: (32 - 1) * 8.
void showControlsScreen(Game& g) {
    Console& con = g.con;
    con.trace("controls");
    con.clearScreen();
    drawRainbowFrame(g, 350);
    printLines(con, kControlsHeading);
    drawEnemyPictures(con);
    printLines(con, kControlsNotes);
    // Under "auf dem Boden steht !", on the first pixel row below row 21.
    con.drawLine(248, 294, 414, 294, 15);
    con.waitForKey();
}

// The title screen set background 1, so it goes back to 0 here; the returned Quit ends the loop in
// runTransfers.
Transfer quitProgram(Game& g) {
    g.con.clearScreen();
    g.con.setBackground(0);
    g.con.trace("quit");
    return Transfer::quit();
}

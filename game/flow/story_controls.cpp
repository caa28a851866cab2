// The story and controls pages of the menu, and the way back to DOS.
#include <array>
#include <span>
#include <string_view>
#include <vector>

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

// The story: a heading with its underline of the same length, then the tale from column 5,
// inside the frame (to column 76).
constexpr std::array<PageLine, 8> kGermanStory{{
    {3, 30, 15, "STORY"},
    {4, 30, 15, "─────"},
    {6, 5, 10, "In einer unheimlichen Nacht träumst Du von einem schrecklichen"},
    {7, 5, 10, "Friedhof, auf dem die Toten keine Ruhe finden und auf dem sich"},
    {8, 5, 10, "fürchterliche Gestalten herumtreiben."},
    {9, 5, 10, "Plötzlich hörst Du einen lauten Donnerschlag."},
    {10, 5, 10, "Du wachst auf und merkst, daß Du Dich jetzt wirklich auf diesem"},
    {11, 5, 10, "Friedhof befindest und versuchst zu fliehen ... "},
}};

constexpr std::array<PageLine, 7> kEnglishStory{{
    {3, 30, 15, "THE STORY"},
    {4, 30, 15, "─────────"},
    {6, 5, 10, "One eerie night you dream of a dreadful cemetery where the dead"},
    {7, 5, 10, "find no rest and where horrible creatures roam about."},
    {8, 5, 10, "Suddenly you hear a loud clap of thunder."},
    {9, 5, 10, "You wake up and realise that you really are in that cemetery"},
    {10, 5, 10, "now, and you try to escape ... "},
}};

// The controls page: the heading with its underline, the keys, the labels beside the enemies'
// pictures (column 8, two cells right of them), the notes and the words of the last note that
// are underlined.
struct ControlsTexts {
    std::array<PageLine, 7> heading;
    std::string_view tombstone;
    std::string_view tombCross;
    std::string_view deadMan;
    std::array<PageLine, 4> notes;
    std::string_view underlined;
};

constexpr ControlsTexts kGermanControls{
    .heading = {{
        {3, 25, 11, "STEUERUNG UND GEGNER"},
        {4, 25, 11, "────────────────────"},
        {6, 5, 14, "Q = nach rechts springen"},
        {7, 5, 14, "A = nach links springen"},
        {8, 5, 14, "P = nach rechts laufen"},
        {9, 5, 14, "O = nach links laufen"},
        {10, 5, 14, "LEERTASTE = Schalter umlegen"},
    }},
    .tombstone = "Grabstein",
    .tombCross = "Grabkreuz",
    .deadMan = "Toter",
    .notes = {{
        {18, 5, 15, "Es gibt natürlich noch viel mehr Feinde und Fallen in diesem Spiel,"},
        {19, 5, 15, "z.B. Dämonen, Gewitterwolken, Minen, u.v.m."},
        {20, 5, 15, "Wichtig: Der Blitz von einer Gewitterwolke ist nur tödlich, wenn die"},
        {21, 5, 15, "Spielfigur unter dem Blitz auf dem Boden steht !"},
    }},
    .underlined = "auf dem Boden steht !",
};

constexpr ControlsTexts kEnglishControls{
    .heading = {{
        {3, 25, 11, "CONTROLS AND ENEMIES"},
        {4, 25, 11, "────────────────────"},
        {6, 5, 14, "Q = jump to the right"},
        {7, 5, 14, "A = jump to the left"},
        {8, 5, 14, "P = walk to the right"},
        {9, 5, 14, "O = walk to the left"},
        {10, 5, 14, "SPACE BAR = flip a lever"},
    }},
    .tombstone = "Tombstone",
    .tombCross = "Tomb cross",
    .deadMan = "Dead man",
    .notes = {{
        {18, 5, 15, "Of course there are many more enemies and traps in this game,"},
        {19, 5, 15, "such as demons, thunderclouds, mines and much more."},
        {20, 5, 15, "Mind you: a thundercloud's lightning only kills the figure when"},
        {21, 5, 15, "it is standing on the ground right under the bolt!"},
    }},
    .underlined = "standing on the ground",
};

constexpr int kLabelColour = 13;
constexpr int kLabelColumn = 8;

void printLines(Console& con, std::span<const PageLine> lines) {
    for (const PageLine& line : lines) {
        con.setTextColour(line.colour);
        con.printAt(line.row, line.col, line.text);
    }
}

void printLabel(Console& con, int row, std::string_view text) {
    con.setTextColour(kLabelColour);
    con.printAt(row, kLabelColumn, text);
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

void drawEnemyPictures(Console& con, const ControlsTexts& texts) {
    drawTombstonePicture(con, 12, 7, 166, 164);
    printLabel(con, 12, texts.tombstone);
    drawTombstonePicture(con, 13, 8, 180, 177);
    printLabel(con, 13, texts.tombstone);
    printLabel(con, 14, texts.tombCross);
    drawCrossPicture(con, 6, 187, 183, 195);
    printLabel(con, 15, texts.tombCross);
    drawCrossPicture(con, 8, 200, 196, 208);
    con.setTextColour(10);
    con.printAt(16, 5, "Ω");
    printLabel(con, 16, texts.deadMan);
}

// A white line under `words` of the last note, on the first pixel row below it: from the
// left edge of its first cell to the next-to-last pixel column of its last.
void underlineWords(Console& con, const PageLine& line, std::string_view words) {
    const std::size_t at = line.text.find(words);
    if (at == std::string_view::npos) return;
    const int firstCol = line.col + cellCount(line.text.substr(0, at));
    const int lastCol = firstCol + cellCount(words) - 1;
    const int y = line.row * 14;
    con.drawLine(8 * (firstCol - 1), y, 8 * lastCol - 2, y, 15);
}

std::vector<ScreenText> screenTexts(std::span<const PageLine> lines) {
    std::vector<ScreenText> placed;
    for (const PageLine& line : lines) placed.push_back({line.row, line.col, line.text});
    return placed;
}

std::span<const PageLine> storyLines(Language language) {
    if (language == Language::English) return kEnglishStory;
    return kGermanStory;
}

}  // namespace

std::vector<ScreenText> storyScreenTexts(Language language) {
    return screenTexts(storyLines(language));
}

std::vector<ScreenText> controlsScreenTexts(Language language) {
    const ControlsTexts& texts = inLanguage(language, kGermanControls, kEnglishControls);
    std::vector<ScreenText> placed = screenTexts(texts.heading);
    for (const int row : {12, 13}) placed.push_back({row, kLabelColumn, texts.tombstone});
    for (const int row : {14, 15}) placed.push_back({row, kLabelColumn, texts.tombCross});
    placed.push_back({16, kLabelColumn, texts.deadMan});
    for (const ScreenText& note : screenTexts(texts.notes)) placed.push_back(note);
    return placed;
}

void showStoryScreen(Game& g) {
    Console& con = g.con;
    con.trace("story");
    con.clearScreen();
    drawRainbowFrame(g, 350);
    printLines(con, storyLines(g.language));
    con.waitForKey();
}

void showControlsScreen(Game& g) {
    Console& con = g.con;
    const ControlsTexts& texts = inLanguage(g.language, kGermanControls, kEnglishControls);
    con.trace("controls");
    con.clearScreen();
    drawRainbowFrame(g, 350);
    printLines(con, texts.heading);
    drawEnemyPictures(con, texts);
    printLines(con, texts.notes);
    // In German under "auf dem Boden steht !": x 248 to 414 on y 294.
    underlineWords(con, texts.notes.back(), texts.underlined);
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

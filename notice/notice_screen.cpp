#include "notice/notice_screen.h"

#include <array>
#include <string_view>

using namespace std::string_view_literals;

namespace {

constexpr int kHeadingRow = 2;
constexpr int kHeadingColumn = 15;
constexpr int kUnderlineRow = 3;

struct NoticeLine {
    int row;
    std::string_view text;
};

constexpr std::array<NoticeLine, 3> kNotice{{
    {6, "Dieses Spiel darf frei kopiert und an Freunde weitergegeben werden."},
    {7, "Es ist keine Shareware: Du mußt Dich nirgends registrieren lassen"},
    {8, "und niemandem etwas dafür bezahlen."},
}};

// The author's pen name follows directly, with character 0 (a blank cell) between first name
// and surname.
constexpr std::string_view kSignature = "der Autor und Programmierer : Oskar\0Nebelstein"sv;

void drawUnderline(Console& con) {
    int frequencyHz = 37;
    for (int column = kHeadingColumn; column < kHeadingColumn + int(kNoticeHeading.size());
         ++column) {
        ++frequencyHz;
        con.setTextColour(15);
        con.printAt(kUnderlineRow, column, "─");
        con.playTone(frequencyHz, 1);
    }
}

void drawFace(Console& con) {
    con.drawEllipse(270, 200, 40, 13);
    con.floodFill(270, 200, 9, 13);
    con.drawEllipse(255, 190, 10, 0);
    con.floodFill(255, 190, 0, 0);
    con.drawEllipse(285, 190, 10, 0);
    con.floodFill(285, 190, 0, 0);
    con.drawEllipse(255, 190, 4, 12);
    con.floodFill(255, 190, 12, 12);
    con.drawEllipse(285, 190, 4, 12);
    con.floodFill(285, 190, 12, 12);
    con.fillBox(250, 210, 290, 212, 1);
}

}  // namespace

void runNoticeScreen(Console& con, Language /*language*/) {
    con.clearScreen();
    con.openScreen();
    con.setBackground(1);

    con.setTextColour(15);
    con.printAt(kHeadingRow, kHeadingColumn, kNoticeHeading);
    drawUnderline(con);

    con.setTextColour(13);
    for (const auto& line : kNotice) con.printAt(line.row, 5, line.text);

    con.setTextColour(14);
    con.printAt(22, 5, "Viel Spaß beim Spielen wünscht");
    con.printAt(23, 5, kSignature);

    drawFace(con);

    con.waitForKey();

    con.clearScreen();
    con.setBackground(0);
}

void drawNoticeIconScene(Console& con) {
    con.clearScreen();
    con.setBackground(1);
    drawFace(con);
}

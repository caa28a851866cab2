/*
 * Shows one screen of text with a face and holds it until a key is pressed. Two constant tables,
 * one per language, pair each text with its row and column, and both the drawing and the list of
 * texts read them, so the two cannot drift apart. Printing uses the console's current text colour,
 * so each group of lines sets its colour first. The face has its own routine because the icon
 * scene draws it too.
 */
#include "notice/notice_screen.h"

#include <array>
#include <string_view>

using namespace std::string_view_literals;

namespace {

// The heading from column 15, its underline one cell and one tone at a time below it; the
// notice and the greeting from column 5, the notice to column 76 at most.
struct NoticeTexts {
    ScreenText heading;
    std::array<ScreenText, 3> notice;
    ScreenText greeting;
    // The author's pen name follows directly, with character 0 (a blank cell) between first
    // name and surname.
    ScreenText signature;
};

constexpr NoticeTexts kGermanNotice{
    .heading = {2, 15, "Wichtiger Hinweis zum Spiel!"},
    .notice = {{
        {6, 5, "Dieses Spiel darf frei kopiert und an Freunde weitergegeben werden."},
        {7, 5, "Es ist keine Shareware: Du mußt Dich nirgends registrieren lassen"},
        {8, 5, "und niemandem etwas dafür bezahlen."},
    }},
    .greeting = {22, 5, "Viel Spaß beim Spielen wünscht"},
    .signature = {23, 5, "der Autor und Programmierer : Oskar\0Nebelstein"sv},
};

// The sv suffix on the signature keeps its full length; read as a plain C string, it would end at
// character 0 and lose the surname.
constexpr NoticeTexts kEnglishNotice{
    .heading = {2, 15, "An important note on this game!"},
    .notice = {{
        {6, 5, "This game may be copied freely and passed on to your friends."},
        {7, 5, "It is not shareware: you need not register anywhere"},
        {8, 5, "and you owe nobody anything for it."},
    }},
    .greeting = {22, 5, "Have fun playing, with best wishes from"},
    .signature = {23, 5, "the author and programmer: Oskar\0Nebelstein"sv},
};

constexpr int kUnderlineRow = 3;

void printText(Console& con, const ScreenText& placed) {
    con.printAt(placed.row, placed.col, placed.text);
}

// As long as the heading: 28 cells and 28 tones rising from 38 Hz in German.
void drawUnderline(Console& con, const ScreenText& heading, Language language) {
    // One below the first tone, because the loop raises it before playing: German columns 15 to 42
    // give 38 to 65 Hz, and the 31 characters in English end at 68 Hz.
    int frequencyHz = 37;
    con.nameSounds(language == Language::English ? "[Rising tones]" : "[Aufsteigende Töne]");
    for (int column = heading.col; column <= lastColumn(heading); ++column) {
        ++frequencyHz;
        con.setTextColour(15);
        con.printAt(kUnderlineRow, column, "─");
        con.playTone(frequencyHz, 1);
    }
}

// Spans x 230 to 310, inside the icon square's 222 to 318; moving the face means moving
// kNoticeIconSquare too.
void drawFace(Console& con) {
    con.drawEllipse(270, 200, 40, 13);
    con.floodFill(270, 200, 9, 13);
    // Eyes come after the disc's fill and pupils after the eyes' fill, since each later shape
    // paints over the one beneath.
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

std::vector<ScreenText> noticeScreenTexts(Language language) {
    const NoticeTexts& texts = inLanguage(language, kGermanNotice, kEnglishNotice);
    // The notice lines are listed by index, so a fourth line would be printed by runNoticeScreen
    // but must be added here by hand.
    return {texts.heading,   texts.notice[0], texts.notice[1],
            texts.notice[2], texts.greeting,  texts.signature};
}

void runNoticeScreen(Console& con, Language language) {
    const NoticeTexts& texts = inLanguage(language, kGermanNotice, kEnglishNotice);
    con.clearScreen();
    con.openScreen();
    con.setBackground(1);

    con.setTextColour(15);
    printText(con, texts.heading);
    drawUnderline(con, texts.heading, language);

    con.setTextColour(13);
    for (const ScreenText& line : texts.notice) printText(con, line);

    con.setTextColour(14);
    printText(con, texts.greeting);
    printText(con, texts.signature);

    drawFace(con);

    con.waitForKey();

    // Undoes the blue background before returning.
    con.clearScreen();
    con.setBackground(0);
}

void drawNoticeIconScene(Console& con) {
    con.clearScreen();
    con.setBackground(1);
    drawFace(con);
}

// The title screen: the framed title, the credit line and the four-item menu.
#include <array>
#include <string>
#include <string_view>

#include "game/engine/captions.h"
#include "game/flow/screens.h"

using namespace std::string_view_literals;

namespace {

// The menu: one item every second row from row 8, text in column 31.
enum class MenuItem { StartGame, Controls, Story, Quit };

struct MenuEntry {
    int row;
    int colour;
    MenuItem item;
};

// Entry i takes its text from position i of TitleTexts::menu, so reorder both together. The rows
// must also run from kFirstMenuRow to kLastMenuRow in steps of kMenuRowStep, because the cursor
// moves by those constants and not through this table.
constexpr std::array<MenuEntry, 4> kMenu{{
    {8, 13, MenuItem::StartGame},
    {10, 11, MenuItem::Controls},
    {12, 15, MenuItem::Story},
    {14, 9, MenuItem::Quit},
}};

constexpr int kMenuTextColumn = 31;
constexpr int kFirstMenuRow = 8;
constexpr int kLastMenuRow = 14;
constexpr int kMenuRowStep = 2;
// Both arrow columns lie outside the text's columns 31 to 52, so drawing or blanking an arrow
// leaves the item's words intact.
constexpr int kLeftArrowColumn = 28;
constexpr int kRightArrowColumn = 53;
constexpr int kArrowColour = 10;
constexpr double kArrowDownHz = 50;
constexpr double kArrowUpHz = 100;
constexpr double kArrowToneTicks = 1;

// Ours: short enough to end left of the hanging stripe at x 306.
constexpr std::string_view kCreditLine = "(c) 1991 MOONVEX Software";

// The menu's items in the order of kMenu, each between the arrows (columns 31 to 52), and the
// line under the menu, centred on column 38.5.
struct TitleTexts {
    std::array<std::string_view, 4> menu;
    ScreenText programmedIn;
};

// The German line under the menu has 26 characters from column 26 and so ends in column 51; (26 +
// 51) / 2 gives the centre, 38.5. The English one has 24 and therefore starts one column later.
constexpr TitleTexts kGermanTitle{
    .menu = {"Spiel starten", "Steuerung und Gegner", "Story", "Zurück zu DOS"},
    .programmedIn = {16, 26, "( Programmiert in Zentor )"},
};
constexpr TitleTexts kEnglishTitle{
    .menu = {"Start the game", "Controls and enemies", "The story", "Back to DOS"},
    .programmedIn = {16, 27, "( Programmed in Zentor )"},
};

void drawArrows(Console& con, int row) {
    con.setTextColour(kArrowColour);
    con.printAt(row, kLeftArrowColumn, "►");
    con.setTextColour(kArrowColour);
    con.printAt(row, kRightArrowColumn, "◄");
}

// Character 0 blanks the cells of the arrows.
void blankArrows(Console& con, int row) {
    // The sv suffix keeps the view one character long; made from a plain literal it would end at
    // the null and be empty.
    con.printAt(row, kLeftArrowColumn, "\0"sv);
    con.printAt(row, kRightArrowColumn, "\0"sv);
}

void drawTitle(Game& g) {
    Console& con = g.con;
    const TitleTexts& texts = inLanguage(g.language, kGermanTitle, kEnglishTitle);
    con.setBackground(1);
    con.clearScreen();
    newGameReset(g);
    // The frame, the bands, the title and the stripe build up one after the other.
    con.beginVisibleDrawing();
    drawRainbowFrame(g, 300);
    // Line k has colour k in both bands: the upper runs down from y 51 to 65, the lower up from y
    // 249 to 235, so they mirror each other.
    for (int k = 1; k <= 15; ++k) con.drawLine(16, 50 + k, 614, 50 + k, k);
    for (int k = 1; k <= 15; ++k) con.drawLine(16, 250 - k, 614, 250 - k, k);
    con.setTextColour(14);
    con.printAt(3, 30, "MORVAX NIGHTFALL");
    for (int k = 2; k <= 15; ++k) con.drawLine(304 + k, 249, 304 + k, 284, k);
    con.endVisibleDrawing();
    con.setTextColour(14);
    con.printAt(20, 4, kCreditLine);
    for (std::size_t i = 0; i < kMenu.size(); ++i) {
        con.setTextColour(kMenu[i].colour);
        con.printAt(kMenu[i].row, kMenuTextColumn, texts.menu[i]);
    }
    // Has to match the row on which titleScreen starts its cursor.
    drawArrows(con, kFirstMenuRow);
    con.setTextColour(15);
    con.printAt(texts.programmedIn.row, texts.programmedIn.col, texts.programmedIn.text);
}

// A row without an entry falls back to starting the game; the cursor's own rows, 8, 10, 12 and 14,
// all have one.
MenuItem itemOnRow(int row) {
    for (const MenuEntry& entry : kMenu) {
        if (entry.row == row) return entry.item;
    }
    return MenuItem::StartGame;
}

// Controls and story run here to their end and then ask for the title again, which redraws it with
// the cursor back on row 8.
Transfer choose(Game& g, MenuItem item) {
    switch (item) {
        case MenuItem::StartGame:
            newGameReset(g);
            return Transfer::enterRoom(RoomId::Room1);
        case MenuItem::Controls:
            showControlsScreen(g);
            return Transfer::title();
        case MenuItem::Story:
            showStoryScreen(g);
            return Transfer::title();
        case MenuItem::Quit:
            return quitProgram(g);
    }
    return Transfer::title();
}

}  // namespace

std::vector<ScreenText> titleScreenTexts(Language language) {
    const TitleTexts& texts = inLanguage(language, kGermanTitle, kEnglishTitle);
    std::vector<ScreenText> placed;
    for (std::size_t i = 0; i < kMenu.size(); ++i) {
        placed.push_back({kMenu[i].row, kMenuTextColumn, texts.menu[i]});
    }
    placed.push_back(texts.programmedIn);
    return placed;
}

Transfer titleScreen(Game& g) {
    Console& con = g.con;
    con.trace("title");
    con.setKeyContext(KeyContext::Title);
    drawTitle(g);
    int menuCursorRow = kFirstMenuRow;
    for (;;) {
        // One poll serves all the tests below, so a pass moves the cursor by one row step at most.
        const std::string lastKey = con.pollKey();
        if (con.stopped()) return Transfer::quit();
        if (menuCursorRow < kLastMenuRow && lastKey == ".") {
            menuCursorRow += kMenuRowStep;
            // The cursor has already moved, so the row to blank lies one step behind: going from 8
            // to 10 blanks row 8. On row 14 the key does nothing, as the menu does not wrap.
            blankArrows(con, menuCursorRow - kMenuRowStep);
            drawArrows(con, menuCursorRow);
            nameSounds(g, captions::kMenuClick);
            con.playTone(kArrowDownHz, kArrowToneTicks);
        }
        if (menuCursorRow > kFirstMenuRow && lastKey == ",") {
            menuCursorRow -= kMenuRowStep;
            blankArrows(con, menuCursorRow + kMenuRowStep);
            drawArrows(con, menuCursorRow);
            nameSounds(g, captions::kMenuClick);
            con.playTone(kArrowUpHz, kArrowToneTicks);
        }
        if (lastKey == "-") return choose(g, itemOnRow(menuCursorRow));
    }
}

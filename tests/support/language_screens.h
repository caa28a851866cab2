#pragma once

#include <span>
#include <string>
#include <vector>

#include "services/framebuffer.h"
#include "services/screen_text.h"

// What a user sees of a program run headless from the shell: `program` (a path) with `args`,
// its --screenshot read back into colour indices (index 1 and the background both as 0, so the
// cells read as text on a blue screen too). A failed run or picture fails the test and gives
// a blank screen.
Framebuffer headlessScreen(const std::string& program, const std::vector<std::string>& args);

// Cells a screen's texts must stay inside, inclusive: a frame's inside, a bubble's line.
struct CellBox {
    int firstRow = 1;
    int lastRow = 25;
    int firstCol = 1;
    int lastCol = 80;
};

// One screen in English against its German self:
//  - every English text of the screen's table shows at its cells, inside one of `boxes`;
//  - the texts at `centred` (indices into both tables) keep the German one's centre, to half a
//    cell (blanks at either end do not count);
//  - no German text of the screen's table shows at its German cells, and no German text of
//    `everyGerman` of six cells or more shows anywhere on the screen.
struct LanguageScreen {
    std::span<const ScreenText> english;
    std::span<const ScreenText> german;
    std::span<const CellBox> boxes;
    std::span<const int> centred;
};
void expectEnglishScreen(const Framebuffer& screen, const LanguageScreen& texts,
                         std::span<const ScreenText> everyGerman);

// The text as the screen reads back: character 0 as a blank cell.
std::string shownAs(std::string_view text);

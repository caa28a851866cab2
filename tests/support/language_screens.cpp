/*
 * Runs the program under test through the shell, turns its screenshot into a framebuffer of colour
 * indices, and compares the text in its cells with tables of English and German texts.
 * headlessScreen makes the framebuffer, which the caller then hands to expectEnglishScreen. Table
 * texts go through shownAs before they are compared, so character 0 matches a blank cell. The
 * checks are gtest expectations that record a failure and carry on, so one call can report several
 * misplaced texts.
 */
#include "tests/support/language_screens.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "backends/screenshot/png.h"
#include "services/screen_text.h"

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, so each one
// closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quotedForShell(const std::string& word) {
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The index a displayed colour came from; blue and black both read as 0.
int indexOf(const Rgb& rgb) {
    // Starts at 2 so that index 1 falls through to 0. So does a colour that matches no palette
    // entry exactly.
    for (int index = 2; index < 16; ++index) {
        const Rgb& colour = kPalette[static_cast<std::size_t>(index)];
        if (colour.r == rgb.r && colour.g == rgb.g && colour.b == rgb.b) return index;
    }
    return 0;
}

// Blanks at either end of a text are no part of where it stands.
struct Extent {
    int first = 0;
    int last = 0;
};
// begin and end are byte offsets, and cellCount turns the bytes before them into cells. "  AB " at
// column 10 has begin 2 and end 3, so it spans columns 12 to 13.
Extent visibleExtent(const ScreenText& placed) {
    const std::string shown = shownAs(placed.text);
    const std::size_t begin = shown.find_first_not_of(' ');
    const std::size_t end = shown.find_last_not_of(' ');
    // A blank text shrinks to its first column. Without this, npos would serve as a length and put
    // first after last.
    if (begin == std::string::npos) return {placed.col, placed.col};
    return {placed.col + cellCount(std::string_view(shown).substr(0, begin)),
            placed.col + cellCount(std::string_view(shown).substr(0, end + 1)) - 1};
}

bool inside(const ScreenText& placed, const CellBox& box) {
    return placed.row >= box.firstRow && placed.row <= box.lastRow && placed.col >= box.firstCol &&
           lastColumn(placed) <= box.lastCol;
}

bool onlyRules(std::string_view text) {
    // The search goes byte by byte, through the blank and the bytes of the rule character. An
    // empty text counts as only rules too.
    return shownAs(text).find_first_not_of(" ─") == std::string::npos;
}

}  // namespace

std::string shownAs(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\0') c = ' ';
    }
    return out;
}

Framebuffer headlessScreen(const std::string& program, const std::vector<std::string>& args) {
    Framebuffer screen;
    // One name per picture of this test program: tests of one program run one at a time.
    static int pictures = 0;
    // The process id keeps test programs that run side by side apart; the counter does so for
    // pictures within one process.
    const std::filesystem::path shot =
        std::filesystem::temp_directory_path() / ("morvax-language-" + std::to_string(::getpid()) +
                                                  "-" + std::to_string(++pictures) + ".png");
    std::string command = quotedForShell(program);
    for (const std::string& arg : args) command += " " + quotedForShell(arg);
    command += " --screenshot " + quotedForShell(shot.string());
    // std::system waits for the program to end, so the picture is complete before it is read.
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << command;
    const std::optional<RgbImage> image = readPng(shot.string());
    // Removed before the result is checked, so that a failed test leaves no picture behind either.
    std::filesystem::remove(shot);
    EXPECT_TRUE(image) << command;
    if (!image || image->width != kScreenWidth || image->height != kScreenHeight) return screen;
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) screen.set(x, y, indexOf(image->at(x, y)));
    }
    return screen;
}

void expectEnglishScreen(const Framebuffer& screen, const LanguageScreen& texts,
                         std::span<const ScreenText> everyGerman) {
    for (const ScreenText& placed : texts.english) {
        const std::string shown = shownAs(placed.text);
        SCOPED_TRACE(shown);
        EXPECT_EQ(readCells(screen, placed.row, placed.col, cellCount(shown)), shown);
        // One box must hold the whole text: a text that runs from one box into the next fails.
        bool inABox = false;
        for (const CellBox& box : texts.boxes) inABox = inABox || inside(placed, box);
        EXPECT_TRUE(inABox) << "(" << placed.row << ", " << placed.col << ") to column "
                            << lastColumn(placed) << " runs outside its box";
    }
    for (const int index : texts.centred) {
        const auto i = static_cast<std::size_t>(index);
        // A negative index becomes a huge unsigned one, so this test catches it as well.
        if (i >= texts.english.size() || i >= texts.german.size()) {
            ADD_FAILURE() << "no text " << index << " to centre";
            continue;
        }
        const Extent english = visibleExtent(texts.english[i]);
        const Extent german = visibleExtent(texts.german[i]);
        // first + last is twice the centre, so a difference of 1 is half a cell. German 10 to 15
        // gives 25: English 11 to 15 gives 26 and passes, 12 to 15 gives 27 and fails.
        EXPECT_LE(std::abs((english.first + english.last) - (german.first + german.last)), 1)
            << shownAs(texts.english[i].text) << " is not centred as "
            << shownAs(texts.german[i].text);
    }
    for (const ScreenText& placed : texts.german) {
        // A frame's rules can look the same in both languages, so finding them proves nothing.
        if (onlyRules(placed.text)) continue;
        const std::string shown = shownAs(placed.text);
        EXPECT_NE(readCells(screen, placed.row, placed.col, cellCount(shown)), shown)
            << "the German text still shows";
    }
    std::vector<std::string> rows;
    for (int row = 1; row <= kTextRows; ++row) rows.push_back(readCells(screen, row, 1, 80));
    for (const ScreenText& placed : everyGerman) {
        const std::string shown = shownAs(placed.text);
        const std::size_t begin = shown.find_first_not_of(' ');
        const std::size_t end = shown.find_last_not_of(' ');
        if (onlyRules(shown) || begin == std::string::npos) continue;
        // Trimmed, so the words are found whatever blanks surround them on the screen.
        const std::string words = shown.substr(begin, end - begin + 1);
        // So short a text could turn up by chance inside an English word.
        if (cellCount(words) < 6) continue;
        for (int row = 1; row <= kTextRows; ++row) {
            EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)].find(words), std::string::npos)
                << "row " << row << " shows the German \"" << words << "\"";
        }
    }
}

// Room 9: under the moon face, by the gallows, with the teleporter to room 10.
#include <array>
#include <string_view>

#include "game/objects/teleporter.h"
#include "game/objects/tombstones.h"
#include "game/rooms/rooms.h"

namespace {

constexpr BrickPost kTeleporterPost{341, 271, 270, 306};
constexpr TombCross kCross10{72, 8};

using namespace std::string_view_literals;

// The figure keeps its cell (22, 42); room 10's arrival flash moves it.
constexpr int kTeleporterColumn = 42;

std::optional<Transfer> teleporter(Game& g) {
    eraseCell(g, kGroundRow, kTeleporterColumn);
    departureFlash(g);
    return Transfer::enterRoom(RoomId::Room10);
}

constexpr std::array<EndOfPassTest, 3> kTests{{
    leftEdgeTest(),
    cellTest(10, tombCrossHazard<kCross10>),
    cellTest(kTeleporterColumn, teleporter),
}};

// One flap of an arm: drawn at its new place, then rubbed out at its old one. Both lines start
// at the shoulder, so the shoulder pixel ends black.
struct ArmFlap {
    int roll;
    int shoulderX;
    int newHandX, newHandY;
    int oldHandX, oldHandY;
};

constexpr int kArmY = 271;
constexpr std::array<ArmFlap, 4> kArmFlaps{{
    {500, 567, 563, 270, 563, 274},   // left arm up
    {1000, 575, 579, 270, 579, 274},  // right arm up
    {2000, 575, 579, 274, 579, 270},  // right arm down
    {5000, 567, 563, 274, 563, 270},  // left arm down
}};

constexpr int kArmRollRange = 10000;
constexpr int kArmColour = 15;

// The hanged man's arms flap at random; nothing remembers where they are.
std::optional<Transfer> armEvent(Game& g) {
    Console& con = g.con;
    const int roll = Console::roundToInt(con.random() * kArmRollRange);
    for (const ArmFlap& flap : kArmFlaps) {
        if (roll != flap.roll) continue;
        con.drawLine(flap.shoulderX, kArmY, flap.newHandX, flap.newHandY, kArmColour);
        con.drawLine(flap.shoulderX, kArmY, flap.oldHandX, flap.oldHandY, 0);
    }
    return std::nullopt;
}

// The figure cannot get past the pad in column 42.
constexpr RoomRules kRules{
    .room = RoomId::Room9,
    .moves = {.walkRight = columnBelow(42),
              .walkLeft = columnAbove(1),
              .jumpLeft = columnBelow(42),
              .jumpRight = columnBelow(38)},
    .lever = std::nullopt,
    .tests = kTests,
    .event = armEvent,
};

// The message in the bubble, from column 3 and no further than column 35 (its outline comes
// in at the sides); character 0 prints as a blank cell between the two names.
struct HangedManTexts {
    ScreenText line1;
    ScreenText line2;
};

constexpr HangedManTexts kGermanMessage{
    {18, 3, "Hey, das ist ja QUORVIN\0ZELLMAR !"sv},
    {19, 3, "Das geschieht ihm recht ..."},
};
constexpr HangedManTexts kEnglishMessage{
    {18, 3, "Hey, that's QUORVIN\0ZELLMAR!"sv},
    {19, 3, "Serves him right ..."},
};

// A speech bubble over the figure, shown once a game; the key that dismisses it moves nothing.
void hangedManMessage(Game& g) {
    Console& con = g.con;
    const HangedManTexts& texts = inLanguage(g.language, kGermanMessage, kEnglishMessage);
    con.drawEllipse(150, 250, 150, 13, 0.233333);
    con.setTextColour(14);
    con.printAt(texts.line1.row, texts.line1.col, texts.line1.text);
    // The tail, pointing down at the figure, through a cut in the bubble's left end.
    con.fillBox(2, 255, 22, 283, 0);
    con.drawLine(2, 255, 12, 283, 13);
    con.drawLine(12, 283, 22, 268, 13);
    con.setTextColour(14);
    con.printAt(texts.line2.row, texts.line2.col, texts.line2.text);
    con.waitForKey();
    con.fillBox(0, 100, 300, 290, 0);
    roomState<Room9State>(g).hangedManMessagePending = 0;
}

Transfer enterRoom9(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    // The moon face: light blue disc, black eyes, light red pupils, open mouth.
    con.drawEllipse(325, 50, 30, 13);
    con.floodFill(325, 50, 9, 13);
    con.drawEllipse(315, 45, 8, 0);
    con.floodFill(315, 45, 0, 0);
    con.drawEllipse(335, 45, 8, 0);
    con.floodFill(335, 45, 0, 0);
    con.drawEllipse(339, 47, 3, 12);
    con.floodFill(339, 47, 12);
    con.drawEllipse(319, 47, 3, 12);
    con.floodFill(319, 47, 12);
    con.drawEllipse(325, 60, 5, 0);
    con.floodFill(325, 60, 0, 0);
    // The gallows: post, beam and the brace between them, filled.
    con.fillBox(624, 307, 632, 247, 6);
    con.fillBox(624, 247, 564, 253, 6);
    con.drawLine(624, 270, 580, 253, 6);
    con.drawLine(624, 266, 590, 253, 6);
    con.floodFill(590, 254, 6);
    // The hanged man on his rope, arms raised.
    con.setTextColour(15);
    con.printAt(20, 72, kWalkerGlyph);
    con.drawLine(571, 254, 571, 268, 7);
    con.drawLine(575, 271, 579, 270, 15);
    con.drawLine(567, 271, 563, 270, 15);
    drawTeleporterPlates(g, kDepartureTeleporterPlatesX);
    drawBrickPost(g, kTeleporterPost);
    drawTombCross(g, kCross10);
    printFigure(g);
    if (roomState<Room9State>(g).hangedManMessagePending == 1) hangedManMessage(g);
    return runRoomLoop(g, kRules);
}

}  // namespace

std::vector<ScreenText> hangedManTexts(Language language) {
    const HangedManTexts& texts = inLanguage(language, kGermanMessage, kEnglishMessage);
    return {texts.line1, texts.line2};
}

const Room kRoom9{"room 9", enterRoom9, kRules};

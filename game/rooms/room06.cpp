// Room 6: the dead end right of room 4, with the lever that disarms room 5's ring trap and a
// face that strikes two ground cells.
#include <array>

#include "game/engine/captions.h"
#include "game/objects/crackle.h"
#include "game/objects/lever.h"
#include "game/objects/pupil.h"
#include "game/rooms/rooms.h"

namespace {

constexpr Lever kLever{10, 14};

struct Point {
    int x = 0;
    int y = 0;
};

struct Line {
    Point from;
    Point to;
};

void drawPupil(Console& con, Point p) {
    ::drawPupil(con, p.x, p.y);
}

// Erasing a pupil rubs out its rings of radius 1 to 3 in black.
void erasePupilRings(Console& con, Point p) {
    for (int r = 1; r <= kPupilRadius; ++r) con.drawEllipse(p.x, p.y, r, 0);
}

// Where the two pupils sit, right eye first.
struct PupilPlace {
    Point rightEye;
    Point leftEye;
};

constexpr PupilPlace kLookingLeft{{98, 102}, {68, 102}};
constexpr PupilPlace kLookingRight{{102, 102}, {72, 102}};

// The pupils leave `from` (its centre points first, then its rings) and are drawn at `to`.
void movePupils(Console& con, const PupilPlace& from, const PupilPlace& to) {
    con.plotPoint(from.rightEye.x, from.rightEye.y, 0);
    con.plotPoint(from.leftEye.x, from.leftEye.y, 0);
    erasePupilRings(con, from.rightEye);
    erasePupilRings(con, from.leftEye);
    drawPupil(con, to.rightEye);
    drawPupil(con, to.leftEye);
}

// The values of the roll that move the pupils, each 1 in 10000 a pass.
constexpr int kPupilRollRange = 10000;
constexpr int kLookLeftRoll = 7421;
constexpr int kLookRightRoll = 3999;

// The pupils dart to and fro; what was last done is remembered for the whole run.
std::optional<Transfer> pupilEvent(Game& g) {
    const int eventRoll = Console::roundToInt(g.con.random() * kPupilRollRange);
    auto& pupils = roomState<Room6PupilFlags>(g);
    if (pupils.room6PupilsLeft != 1 && eventRoll == kLookLeftRoll) {
        movePupils(g.con, kLookingRight, kLookingLeft);
        pupils.room6PupilsLeft = 1;
        pupils.room6PupilsRight = 0;
    }
    if (pupils.room6PupilsRight != 1 && eventRoll == kLookRightRoll) {
        movePupils(g.con, kLookingLeft, kLookingRight);
        pupils.room6PupilsRight = 1;
        pupils.room6PupilsLeft = 0;
    }
    return std::nullopt;
}

// The face's strike on one of its two cells: the pupils it stares with and its yellow bolt.
struct FaceStrike {
    bool centresRingsErased;  // the right strike also rubs out the centred places
    std::array<Point, 2> pupils;
    std::array<Line, 3> bolt;
};

constexpr FaceStrike kLeftStrike{
    false,
    {{{70, 102}, {100, 102}}},
    {{{{70, 131}, {30, 219}}, {{30, 219}, {70, 190}}, {{70, 190}, {20, 307}}}}};
constexpr FaceStrike kRightStrike{
    true,
    {{{102, 102}, {72, 102}}},
    {{{{105, 131}, {140, 219}}, {{140, 219}, {110, 190}}, {{110, 190}, {172, 307}}}}};

constexpr int kBoltColour = 14;
constexpr int kCrackleTones = 25;

void drawBoltLine(Console& con, const Line& l, int colour) {
    con.drawLine(l.from.x, l.from.y, l.to.x, l.to.y, colour);
}

// The face stares, opens its mouth and strikes the figure's cell; the bolt is erased again,
// the pupils and the open mouth stay.
void faceStrike(Game& g, const FaceStrike& strike) {
    Console& con = g.con;
    for (const Point p : {kLookingLeft.rightEye, kLookingLeft.leftEye, kLookingRight.rightEye,
                          kLookingRight.leftEye}) {
        erasePupilRings(con, p);
    }
    con.fillBox(70, 118, 100, 120, 0);
    if (strike.centresRingsErased) {
        erasePupilRings(con, {70, 102});
        erasePupilRings(con, {100, 102});
    }
    for (const Point p : strike.pupils) drawPupil(con, p);
    drawBoltLine(con, strike.bolt[0], kBoltColour);
    drawBoltLine(con, strike.bolt[1], kBoltColour);
    eraseCell(g, g.figureRow, g.figureCol);
    drawBoltLine(con, strike.bolt[2], kBoltColour);
    nameSounds(g, captions::kThunder);
    playCrackle(con, kCrackleTones);
    for (const Line& l : strike.bolt) drawBoltLine(con, l, 0);
}

std::optional<Transfer> leftStrike(Game& g) {
    faceStrike(g, kLeftStrike);
    return Transfer::death();
}

std::optional<Transfer> rightStrike(Game& g) {
    faceStrike(g, kRightStrike);
    return Transfer::death();
}

constexpr std::array<EndOfPassTest, 3> kTests{{
    leftEdgeTest(),
    cellTest(3, leftStrike),
    cellTest(22, rightStrike),
}};

// Putting the lever down disarms room 5's trap for the rest of the game; putting it up again
// does not re-arm it.
void flipRoom6Lever(Game& g) {
    std::int16_t& leverDown = roomState<Room6State>(g).room6LeverDown;
    flipLever(g, kLever, leverDown);
    if (leverDown == 1) g.progress.room5TrapArmed = 0;
}

// The wall at column 42 stops walking at the lever's column 38 and jumping from column 35 on.
constexpr RoomRules kRules{
    .room = RoomId::Room6,
    .moves = {.walkRight = columnBelow(38),
              .walkLeft = columnAbove(1),
              .jumpLeft = anyColumn(),
              .jumpRight = columnBelow(35)},
    .lever = LeverKey{flipRoom6Lever},
    .tests = kTests,
    .event = pupilEvent,
};

Transfer enterRoom6(Game& g) {
    Console& con = g.con;
    con.clearScreen();
    commonBackdrop(g);
    con.fillBox(0, 0, 670, 10, 6);
    // The wall in column 42, from the ceiling down to the bottom of the ground row.
    con.fillBox(328, 11, 335, 307, 8);
    // The face: frame, light blue skin, black eyes with light green rims, mouth, pupils.
    con.drawBox(50, 100, 120, 130, 13);
    con.floodFill(100, 105, 9, 13);
    con.drawEllipse(70, 100, 7, 10);
    con.floodFill(70, 100, 0, 10);
    con.drawEllipse(100, 100, 7, 10);
    con.floodFill(100, 100, 0, 10);
    con.drawLine(70, 120, 100, 120, 0);
    drawPupil(con, kLookingLeft.rightEye);
    drawPupil(con, kLookingLeft.leftEye);
    drawLever(g, kLever, roomState<Room6State>(g).room6LeverDown);
    printFigure(g);
    // Green marks on the ground line under the two cells the face strikes.
    con.drawLine(16, 309, 24, 309, 2);
    con.drawLine(168, 309, 176, 309, 2);
    return runRoomLoop(g, kRules);
}

}  // namespace

const Room kRoom6{"room 6", enterRoom6, kRules};

// The lower rooms' flags at work: room 6's lever and room 5's trap, the arrival flashes of rooms
// 7 and 10, room 9's message, and the way back from the final corridor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "services/screen_text.h"
#include "tests/game/game_harness.h"
#include "tests/game/lower_room_run.h"

namespace {

std::string repeat(char key, int times) {
    return std::string(static_cast<std::size_t>(times), key);
}

// The tones of `durationTicks` between trace lines `from` and `to`.
int tonesOfLength(const LowerRun& run, double durationTicks, int from, int to) {
    int n = 0;
    for (const Tone& t : run.tones(from, to)) n += t.durationTicks == durationTicks ? 1 : 0;
    return n;
}

// Room 5's strip at column 70 is drawn only while the trap is armed.
TEST(Room5Trap, StripOnlyWhileArmed) {
    for (const int armed : {1, 0}) {
        const LowerRun run = runLowerRoom(
            {RoomId::Room5, 79,
             [armed](Game& g) { g.progress.room5TrapArmed = static_cast<std::int16_t>(armed); }},
            "");
        EXPECT_EQ(countInBox(run.picture, 552, 306, 560, 307, 2), armed == 1 ? 18 : 0) << armed;
    }
}

// Walking left from the entry ends on the trap while it is armed, on the teleporter once not.
TEST(Room5Trap, CrossedAliveOnlyWhenDisarmed) {
    const std::string keys = repeat('o', 37);
    const LowerRun armed = runLowerRoom({RoomId::Room5, 79, {}}, keys, followOn());
    EXPECT_EQ(armed.next, Transfer::death());
    EXPECT_EQ(armed.figureCol, 70);
    EXPECT_FALSE(armed.traced("room 7"));

    const LowerRun open =
        runLowerRoom({RoomId::Room5, 79, [](Game& g) { g.progress.room5TrapArmed = 0; }}, keys);
    EXPECT_EQ(open.next, Transfer::enterRoom(RoomId::Room7));
}

class Room6Pupils : public testing::TestWithParam<std::pair<int, int>> {};

// Left idle long enough, the face's pupils dart at random; wherever the last event put them,
// the picture shows them there and the two flags say which place it was. The flags are the
// program's (0, 0) or come from earlier visits; each event fires only while its flag is not set.
TEST_P(Room6Pupils, PictureFollowsTheLastEvent) {
    const auto [left, right] = GetParam();
    LowerRunOptions idle;
    idle.settlePolls = 60000;
    const LowerRun run = runLowerRoom({RoomId::Room6, 10,
                                       [left, right](Game& g) {
                                           g.program.room6PupilsLeft = left;
                                           g.program.room6PupilsRight = right;
                                       }},
                                      "", idle);
    const ProgramState& p = run.program;
    ASSERT_EQ(p.room6PupilsLeft + p.room6PupilsRight, 1) << "no pupil event in the idle run";
    const bool lookingRight = p.room6PupilsRight == 1;
    EXPECT_EQ(run.picture.at(lookingRight ? 102 : 98, 102), 12);
    EXPECT_EQ(run.picture.at(lookingRight ? 72 : 68, 102), 12);
    EXPECT_EQ(run.picture.at(lookingRight ? 97 : 103, 102), 0);
    EXPECT_EQ(run.picture.at(lookingRight ? 67 : 73, 102), 0);
}

INSTANTIATE_TEST_SUITE_P(EarlierVisits, Room6Pupils,
                         testing::Values(std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}));

struct TeleporterCase {
    const char* name;
    RoomId room;
    int startCol;
    const char* keys;
    RoomId destination;
    const char* destinationLine;
    int leftCol;  // the figure's column as the departure room leaves it
};

std::ostream& operator<<(std::ostream& os, const TeleporterCase& c) {
    return os << c.name;
}

class Teleporter : public testing::TestWithParam<TeleporterCase> {};

// A walk onto the pad: the figure vanishes, 60 flickers crackle, the next room's arrival flash
// crackles 60 more and leaves the figure at (22, 33).
TEST_P(Teleporter, DepartsAndArrivesAt33) {
    const TeleporterCase& c = GetParam();
    const LowerRun run = runLowerRoom({c.room, c.startCol,
                                       [](Game& g) {
                                           g.progress.room5TrapArmed = 0;
                                           g.progress.hangedManMessagePending = 0;
                                       }},
                                      c.keys, followOn());
    ASSERT_EQ(run.next, Transfer::enterRoom(c.destination));
    EXPECT_EQ(run.figureCol, c.leftCol);
    const int arrival = run.indexOf(c.destinationLine);
    ASSERT_GE(arrival, 0);
    EXPECT_EQ(run.tones(0, arrival).size(), 60u);
    EXPECT_EQ(tonesOfLength(run, 0.4, 0, arrival), 60);
    EXPECT_EQ(run.tones(arrival).size(), 60u);
    EXPECT_EQ(tonesOfLength(run, 0.4, arrival, -1), 60);
    EXPECT_FALSE(run.traced("death"));
    EXPECT_EQ(readCells(run.screen, 22, 33, 1), "Ω");
    // The departure room is left with the pad's cell empty of the figure and the last flicker
    // still drawn across it.
    EXPECT_EQ(countInCell(run.picture, 22, 42, 15), 0);
    EXPECT_NE(run.picture.at(331, 291), 0);
}

INSTANTIATE_TEST_SUITE_P(Pads, Teleporter,
                         testing::Values(TeleporterCase{"room5_to_room7", RoomId::Room5, 43, "o",
                                                        RoomId::Room7, "room 7", 50},
                                         TeleporterCase{"room9_to_room10", RoomId::Room9, 41, "p",
                                                        RoomId::Room10, "room 10", 42}));

// The lever at 38: down sounds 50 Hz and disarms room 5's trap, up sounds 150 Hz and leaves it
// disarmed; the knob moves between its two places.
TEST(Room6Lever, DownThenUpDoesNotRearm) {
    const LowerRun down = runLowerRoom({RoomId::Room6, 38, {}}, " ");
    EXPECT_EQ(down.tones(), (std::vector<Tone>{{50, 0.5}}));
    EXPECT_EQ(down.progress.room6LeverDown, 1);
    EXPECT_EQ(down.progress.room5TrapArmed, 0);
    EXPECT_EQ(down.picture.at(316, 299), 14);
    EXPECT_NE(down.picture.at(316, 287), 14);

    const LowerRun downUp = runLowerRoom({RoomId::Room6, 38, {}}, "  ");
    EXPECT_EQ(downUp.tones(), (std::vector<Tone>{{50, 0.5}, {150, 0.5}}));
    EXPECT_EQ(downUp.progress.room6LeverDown, 0);
    EXPECT_EQ(downUp.progress.room5TrapArmed, 0);
    EXPECT_EQ(downUp.picture.at(316, 287), 14);
    EXPECT_NE(downUp.picture.at(316, 299), 14);
    EXPECT_EQ(readCells(downUp.picture, 22, 38, 1), "Ω");
}

// Re-entering room 6 draws the lever as it was left.
TEST(Room6Lever, EntryDrawsTheLeverFromItsFlag) {
    for (const int leverDown : {0, 1}) {
        const LowerRun run = runLowerRoom({RoomId::Room6, 2,
                                           [leverDown](Game& g) {
                                               g.progress.room6LeverDown =
                                                   static_cast<std::int16_t>(leverDown);
                                           }},
                                          "");
        EXPECT_EQ(run.picture.at(316, leverDown == 1 ? 299 : 287), 14) << leverDown;
        EXPECT_NE(run.picture.at(316, leverDown == 1 ? 287 : 299), 14) << leverDown;
    }
}

// Down and up again, then out through rooms 4 and 5: the trap stays open and the teleporter
// takes the figure on to room 7.
TEST(Room6Lever, TrapStaysOpenAfterTheLeverGoesBackUp) {
    GameRunSettings settings;
    settings.setup = [](Game& g) {
        newGameReset(g);
        g.figureCol = 38;
    };
    // Room 6 from 38 to the left edge over 22 and 3; room 4 from 79 over 50, 14 and 3.
    settings.keys = "  " + repeat('o', 15) + "a" + repeat('o', 14) + "a" + repeat('o', 28) + "a" +
                    repeat('o', 32) + "a" + repeat('o', 7) + "a" + repeat('o', 37);
    const GameRun run = runGameFrom(Transfer::enterRoom(RoomId::Room6), settings);
    EXPECT_EQ(run.traceStarting("room "),
              (std::vector<std::string>{"room 6", "room 4", "room 5", "room 7"}));
    EXPECT_FALSE(run.traced("death"));
    EXPECT_EQ(run.figureCol, 33);
}

struct ArrivalCase {
    const char* name;
    RoomId room;
    std::int16_t GameProgress::*flag;  // the room's own arrival flag
    int startCol;
    std::int16_t pending;
    int endCol;
};

std::ostream& operator<<(std::ostream& os, const ArrivalCase& c) {
    return os << c.name;
}

class ArrivalFlash : public testing::TestWithParam<ArrivalCase> {};

// Behind its room's flag, the flash flickers 60 times and puts the figure at (22, 33); without
// it the figure stands where the edge put it. Either way the flag is clear afterwards.
TEST_P(ArrivalFlash, OnlyBehindTheFlag) {
    const ArrivalCase& c = GetParam();
    const LowerRun run =
        runLowerRoom({c.room, c.startCol, [&c](Game& g) { g.progress.*c.flag = c.pending; }}, "");
    EXPECT_EQ(run.tones().size(), c.pending == 1 ? 60u : 0u);
    EXPECT_EQ(tonesOfLength(run, 0.4, 0, -1), c.pending == 1 ? 60 : 0);
    EXPECT_EQ(run.figureCol, c.endCol);
    EXPECT_EQ(readCells(run.picture, 22, c.endCol, 1), "Ω");
    EXPECT_EQ(run.progress.*c.flag, 0);
    // The flicker's lines are erased again; between the plates only the figure shows.
    EXPECT_EQ(countInBox(run.picture, 252, 291, 255, 307, 0), 4 * 17);
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ArrivalFlash,
    testing::Values(ArrivalCase{"room7_by_teleporter", RoomId::Room7,
                                &GameProgress::room7ArrivalPending, 50, 1, 33},
                    ArrivalCase{"room7_from_room8", RoomId::Room7,
                                &GameProgress::room7ArrivalPending, 79, 0, 79},
                    ArrivalCase{"room10_by_teleporter", RoomId::Room10,
                                &GameProgress::room10ArrivalPending, 42, 1, 33},
                    ArrivalCase{"room10_from_the_corridor", RoomId::Room10,
                                &GameProgress::room10ArrivalPending, 79, 0, 79}));

// Room 9's message waits for a key on the first entry of a game only; that key moves nothing.
TEST(Room9Message, OncePerGame) {
    GameRunSettings settings;
    settings.setup = [](Game& g) { newGameReset(g); };
    // Dismiss with "p", step right, walk back out to room 8 and in again, step right.
    settings.keys = "ppoopp";
    const GameRun shown = runGameFrom(Transfer::enterRoom(RoomId::Room9), settings);
    EXPECT_EQ(shown.traceStarting("room "),
              (std::vector<std::string>{"room 9", "room 8", "room 9"}));
    EXPECT_EQ(shown.figureCol, 3);
    EXPECT_EQ(shown.progress.hangedManMessagePending, 0);
    EXPECT_EQ(readCells(shown.run.screen, 18, 3, 33), std::string(33, ' '));
}

TEST(Room9Message, TextsOverTheFigureUntilAKey) {
    const LowerRun run = runLowerRoom({RoomId::Room9, 2, [](Game& g) { newGameReset(g); }}, "p",
                                      keepScreenAt("key p"));
    ASSERT_TRUE(run.atMark);
    EXPECT_EQ(readCells(*run.atMark, 18, 3, 33), "Hey, das ist ja QUORVIN ZELLMAR !");
    EXPECT_EQ(readCells(*run.atMark, 19, 3, 27), "Das geschieht ihm recht ...");
    // The key is used up: the figure has not moved, and the bubble is erased.
    EXPECT_EQ(run.figureCol, 2);
    EXPECT_EQ(readCells(run.picture, 22, 2, 1), "Ω");
    EXPECT_EQ(readCells(run.picture, 18, 3, 33), std::string(33, ' '));
    EXPECT_EQ(readCells(run.picture, 19, 3, 27), std::string(27, ' '));
    EXPECT_EQ(countInBox(run.picture, 0, 100, 300, 290, 13), 0);
}

// Room 10's flash plays on the first entry only: back from the corridor there is none.
TEST(Room10Arrival, FlashOncePerGame) {
    GameRunSettings settings;
    settings.setup = [](Game& g) {
        newGameReset(g);
        g.figureCol = 42;
    };
    // Over the crushers to the corridor, back, and in again.
    settings.keys = "pqpqpq" + repeat('p', 29) + "q" + "o" + "p";
    const GameRun run = runGameFrom(Transfer::enterRoom(RoomId::Room10), settings);
    EXPECT_EQ(run.traceStarting("room "),
              (std::vector<std::string>{"room 10", "room final", "room 10", "room final"}));
    EXPECT_FALSE(run.traced("death"));
    int flickerTones = 0;
    for (const std::string& line : run.traceStarting("tone ")) {
        flickerTones += line.ends_with(" 0.4") ? 1 : 0;
    }
    EXPECT_EQ(flickerTones, 60);
    EXPECT_EQ(run.figureCol, 2);
}

// Back from the corridor the figure stands at (22, 79) in room 10, next to the crusher at 78.
TEST(FinalRoom, LeftEdgeLeadsBackToRoom10At79) {
    GameRunSettings settings;
    settings.setup = [](Game& g) {
        newGameReset(g);
        g.progress.room10ArrivalPending = 0;
    };
    settings.keys = "o";
    const GameRun run = runGameFrom(Transfer::enterRoom(RoomId::Final), settings);
    EXPECT_EQ(run.traceStarting("room "), (std::vector<std::string>{"room final", "room 10"}));
    EXPECT_EQ(run.figureCol, 79);
    EXPECT_EQ(readCells(run.run.screen, 22, 79, 1), "Ω");
    EXPECT_TRUE(run.traceStarting("tone ").empty());
}

}  // namespace

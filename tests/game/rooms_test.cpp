// What each room does besides its hazards: room 1's wandering pupils, room 2's shaft, room 3's
// and room 6's levers, room 4's fall, room 5's trap strip, room 6's face and room 9's message.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "services/screen_text.h"
#include "tests/game/game_run.h"
#include "tests/support/picture.h"

namespace {

using enum RoomId;

void room3LeverDown(Game& g) {
    g.progress.room3LeverDown = 1;
}

std::string repeat(char key, int times) {
    return std::string(static_cast<std::size_t>(times), key);
}

// Left alone, the room draws its roll on every idle pass, and now and then the face looks the
// other way. Nothing else changes in an idle room 1, so every picture after the first is a
// change of the pupils, and the last one shows them where the flags say.
TEST(Room1Pupils, IdleRoomTurnsThePupils) {
    const GameRun run = runRoom(Room1, 2, {.settlePolls = 100000, .traceFrames = true});
    EXPECT_GE(run.trace.starting("frame ", 0, run.leftAtLine).size(), 3u)
        << "the pupils should have turned right and back";
    const auto eyes = run.left.room<Room1State>();
    EXPECT_NE(eyes.room1EyesLeft, eyes.room1EyesRight);
    const bool right = eyes.room1EyesRight == 1;
    const Framebuffer& screen = run.left.screen;
    EXPECT_EQ(screen.at(193, 67), right ? 12 : 0);
    EXPECT_EQ(screen.at(213, 67), right ? 12 : 0);
    EXPECT_EQ(screen.at(185, 67), right ? 0 : 12);
    EXPECT_EQ(screen.at(205, 67), right ? 0 : 12);
    // The sockets are redrawn within the face, which stays whole around them.
    EXPECT_EQ(screen.at(200, 55), 9);
    EXPECT_EQ(screen.at(200, 65), 9);
    EXPECT_EQ(screen.at(182, 65), 9);
    EXPECT_TRUE(run.roomTones().empty());
}

// Room 1 sets the background black and starts the face with the pupils left, whatever the
// last visit left.
TEST(Room1Pupils, EntryStartsBlackWithThePupilsLeft) {
    const auto lastVisit = [](Game& g) {
        g.con.setBackground(1);
        roomState<Room1State>(g) = {.room1EyesLeft = 0, .room1EyesRight = 1};
    };
    const GameRun run = runRoom(Room1, 2, {.setup = lastVisit, .settlePolls = 1});
    EXPECT_EQ(run.left.background, 0);
    EXPECT_EQ(run.left.room<Room1State>().room1EyesLeft, 1);
    EXPECT_EQ(run.left.room<Room1State>().room1EyesRight, 0);
}

std::vector<TracedTone> fallingTones(int fromHz, int toHz) {
    std::vector<TracedTone> tones;
    for (int f = fromHz; f >= toHz; --f) tones.push_back({f, 1.0});
    return tones;
}

// With room 3's lever up, the shaft is the "HILFE !" death: the fall runs down to 37 Hz, the
// impact sounds, and the funeral march follows.
TEST(Room2Shaft, LeverUpFallsToDeath) {
    for (const auto& [startCol, keys] : {std::pair{11, "p"}, std::pair{8, "q"}}) {
        SCOPED_TRACE(keys);
        const GameRun run = runRoom(Room2, startCol, {.keys = keys, .follow = true});
        EXPECT_EQ(run.next, Transfer::shaftDeath());
        EXPECT_EQ(run.left.figureCol, 12);
        EXPECT_EQ(run.left.progress.shaftFallPending, 0);

        std::vector<TracedTone> expected = fallingTones(100, 37);
        expected.push_back({37, 2.0});
        const std::vector<TracedTone> after = run.tonesAfterRoom();
        ASSERT_GE(after.size(), expected.size());
        EXPECT_EQ(std::vector<TracedTone>(after.begin(), after.begin() + 65), expected);
        EXPECT_TRUE(run.trace.has("death"));
        EXPECT_FALSE(run.trace.has("room 4"));
    }
}

// With the lever down the same bubble shows, the tones stop at 80 and room 4 follows with the
// figure's cell left at (22, 12).
TEST(Room2Shaft, LeverDownDescendsToRoom4) {
    const GameRun run = runRoom(Room2, 11, {.keys = "p", .setup = room3LeverDown, .follow = true});
    EXPECT_EQ(run.next, Transfer::enterRoom(Room4));
    EXPECT_EQ(run.left.progress.shaftFallPending, 1);
    EXPECT_EQ(run.left.figureRow, 22);
    EXPECT_EQ(run.left.figureCol, 12);
    EXPECT_EQ(run.roomTones(), fallingTones(100, 80));
    EXPECT_TRUE(run.trace.has("beep"));
    EXPECT_TRUE(run.trace.has("room 4"));
    EXPECT_FALSE(run.trace.has("death"));
    // The bubble and its text are erased again before room 4 is drawn.
    EXPECT_EQ(readCells(run.left.screen, 20, 9, 7), "       ");
    EXPECT_EQ(countColour(run.left.screen, 13), 0);
    EXPECT_EQ(countInCell(run.left.screen, 22, 12, 15), 0);
}

// A jump over the shaft lands safely whatever the lever says.
TEST(Room2Shaft, JumpOverIsSafe) {
    for (const int leverDown : {0, 1}) {
        for (const int startCol : {13, 15}) {
            const auto lever = [leverDown](Game& g) {
                g.progress.room3LeverDown = static_cast<std::int16_t>(leverDown);
            };
            const GameRun run = runRoom(Room2, startCol, {.keys = "a", .setup = lever});
            EXPECT_EQ(run.left.figureCol, startCol - 4);
            EXPECT_EQ(run.next, Transfer::quit()) << startCol << " lever " << leverDown;
            EXPECT_EQ(readCells(run.left.screen, 22, startCol - 4, 1), "Ω");
        }
    }
}

bool knobDown(const Framebuffer& screen, int knobColour) {
    return screen.at(316, 299) == knobColour && screen.at(316, 287) != knobColour;
}
bool knobUp(const Framebuffer& screen, int knobColour) {
    return screen.at(316, 287) == knobColour && screen.at(316, 299) != knobColour;
}

// Each space at column 38 flips the lever: down with 50 Hz, up with 150 Hz, and nothing else
// sounds. The flag and the picture follow every flip.
TEST(Room3Lever, SpaceAtColumn38Toggles) {
    struct Case {
        const char* keys;
        int leverDown;
        std::vector<TracedTone> tones;
    };
    const Case cases[] = {
        {" ", 1, {{50, 0.5}}},
        {"  ", 0, {{50, 0.5}, {150, 0.5}}},
        {"   ", 1, {{50, 0.5}, {150, 0.5}, {50, 0.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        const GameRun run = runRoom(Room3, 38, {.keys = c.keys});
        EXPECT_EQ(run.left.progress.room3LeverDown, c.leverDown);
        EXPECT_EQ(run.roomTones(), c.tones);
        EXPECT_TRUE(c.leverDown == 1 ? knobDown(run.left.screen, 13) : knobUp(run.left.screen, 13));
        EXPECT_EQ(run.left.screen.at(327, 293), 11);  // the post is redrawn after its erasure
        EXPECT_EQ(run.left.figureCol, 38);
        EXPECT_EQ(readCells(run.left.screen, 22, 38, 1), "Ω");
    }
}

// Away from column 38 a space is no key of the room: silent, the lever stays as it is.
TEST(Room3Lever, SpaceElsewhereDoesNothing) {
    for (const int col : {37, 30, 2}) {
        const GameRun run = runRoom(Room3, col, {.keys = " "});
        EXPECT_EQ(run.left.progress.room3LeverDown, 0) << col;
        EXPECT_TRUE(run.roomTones().empty()) << col;
        EXPECT_TRUE(knobUp(run.left.screen, 13)) << col;
        EXPECT_EQ(run.left.figureCol, col);
    }
}

// The flag outlives the room: flipped down, walked back over the cage cell and the tombstone
// into room 2 and back again, room 3 shows the lever down.
TEST(Room3Lever, ComingBackShowsItDown) {
    const std::string keys = " " + repeat('o', 8) + "a" + repeat('o', 16) + "a" + "ooooo" + "p";
    const GameRun run = runRoom(Room3, 38, {.keys = keys, .follow = true});
    EXPECT_EQ(run.next, Transfer::enterRoom(Room2));
    EXPECT_EQ(run.trace.rooms(), (std::vector<std::string>{"room 3", "room 2", "room 3"}));
    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_TRUE(knobDown(run.end.screen, 13));
    EXPECT_EQ(readCells(run.end.screen, 22, 2, 1), "Ω");
}

// Down room 2's shaft the figure drops a row a tone to (22, 12); from elsewhere it just stands.
TEST(Room4Fall, OnlyAfterTheShaft) {
    const GameRun fall =
        runRoom(Room4, 12, {.setup = [](Game& g) { g.progress.shaftFallPending = 1; }});
    std::vector<TracedTone> expected = fallingTones(79, 59);
    expected.push_back({37, 0.5});
    EXPECT_EQ(fall.trace.tones(), expected);
    EXPECT_EQ(fall.left.progress.shaftFallPending, 0);
    EXPECT_EQ(readCells(fall.left.screen, 22, 12, 1), "Ω");
    for (int row = 2; row <= 21; ++row) EXPECT_EQ(countInCell(fall.left.screen, row, 12, 15), 0);

    const GameRun walkIn = runRoom(Room4, 79);
    EXPECT_TRUE(walkIn.trace.tones().empty());
    EXPECT_EQ(readCells(walkIn.left.screen, 22, 79, 1), "Ω");
}

// Room 5's strip at column 70 is drawn only while the trap is armed.
TEST(Room5Trap, StripOnlyWhileArmed) {
    for (const int armed : {1, 0}) {
        const auto trap = [armed](Game& g) {
            g.progress.room5TrapArmed = static_cast<std::int16_t>(armed);
        };
        const GameRun run = runRoom(Room5, 79, {.setup = trap});
        EXPECT_EQ(countInBox(run.left.screen, 552, 306, 560, 307, 2), armed == 1 ? 18 : 0) << armed;
    }
}

// Walking left from the entry ends on the trap while it is armed, on the teleporter once not.
TEST(Room5Trap, CrossedAliveOnlyWhenDisarmed) {
    const std::string keys = repeat('o', 37);
    const GameRun armed = runRoom(Room5, 79, {.keys = keys, .follow = true});
    EXPECT_EQ(armed.next, Transfer::death());
    EXPECT_EQ(armed.left.figureCol, 70);
    EXPECT_FALSE(armed.trace.has("room 7"));

    const GameRun open =
        runRoom(Room5, 79, {.keys = keys, .setup = [](Game& g) { g.progress.room5TrapArmed = 0; }});
    EXPECT_EQ(open.next, Transfer::enterRoom(Room7));
}

struct PupilFlags {
    int left;
    int right;
};

class Room6Pupils : public testing::TestWithParam<PupilFlags> {};

// Left idle long enough, the face's pupils dart at random; wherever the last event put them,
// the picture shows them there and the two flags say which place it was. The flags are the
// program's (0, 0) or come from earlier visits; each event fires only while its flag is not set.
TEST_P(Room6Pupils, PictureFollowsTheLastEvent) {
    const PupilFlags flags = GetParam();
    const auto earlierVisits = [flags](Game& g) {
        roomState<Room6PupilFlags>(g) = {.room6PupilsLeft = flags.left,
                                         .room6PupilsRight = flags.right};
    };
    const GameRun run = runRoom(Room6, 10, {.setup = earlierVisits, .settlePolls = 60000});
    const auto p = run.left.room<Room6PupilFlags>();
    ASSERT_EQ(p.room6PupilsLeft + p.room6PupilsRight, 1) << "no pupil event in the idle run";
    const bool lookingRight = p.room6PupilsRight == 1;
    const Framebuffer& screen = run.left.screen;
    EXPECT_EQ(screen.at(lookingRight ? 102 : 98, 102), 12);
    EXPECT_EQ(screen.at(lookingRight ? 72 : 68, 102), 12);
    EXPECT_EQ(screen.at(lookingRight ? 97 : 103, 102), 0);
    EXPECT_EQ(screen.at(lookingRight ? 67 : 73, 102), 0);
}

INSTANTIATE_TEST_SUITE_P(EarlierVisits, Room6Pupils,
                         testing::Values(PupilFlags{0, 0}, PupilFlags{1, 0}, PupilFlags{0, 1}),
                         [](const testing::TestParamInfo<PupilFlags>& point) {
                             return "left" + std::to_string(point.param.left) + "_right" +
                                    std::to_string(point.param.right);
                         });

// The lever at 38: down sounds 50 Hz and disarms room 5's trap, up sounds 150 Hz and leaves it
// disarmed; the knob moves between its two places.
TEST(Room6Lever, DownThenUpDoesNotRearm) {
    const GameRun down = runRoom(Room6, 38, {.keys = " "});
    EXPECT_EQ(down.trace.tones(), (std::vector<TracedTone>{{50, 0.5}}));
    EXPECT_EQ(down.left.room<Room6State>().room6LeverDown, 1);
    EXPECT_EQ(down.left.progress.room5TrapArmed, 0);
    EXPECT_TRUE(knobDown(down.left.screen, 14));

    const GameRun downUp = runRoom(Room6, 38, {.keys = "  "});
    EXPECT_EQ(downUp.trace.tones(), (std::vector<TracedTone>{{50, 0.5}, {150, 0.5}}));
    EXPECT_EQ(downUp.left.room<Room6State>().room6LeverDown, 0);
    EXPECT_EQ(downUp.left.progress.room5TrapArmed, 0);
    EXPECT_TRUE(knobUp(downUp.left.screen, 14));
    EXPECT_EQ(readCells(downUp.left.screen, 22, 38, 1), "Ω");
}

// Re-entering room 6 draws the lever as it was left.
TEST(Room6Lever, EntryDrawsTheLeverFromItsFlag) {
    for (const int leverDown : {0, 1}) {
        const auto lever = [leverDown](Game& g) {
            roomState<Room6State>(g).room6LeverDown = static_cast<std::int16_t>(leverDown);
        };
        const GameRun run = runRoom(Room6, 2, {.setup = lever});
        EXPECT_TRUE(leverDown == 1 ? knobDown(run.left.screen, 14) : knobUp(run.left.screen, 14))
            << leverDown;
    }
}

// Down and up again, then out through rooms 4 and 5: the trap stays open and the teleporter
// takes the figure on to room 7.
TEST(Room6Lever, TrapStaysOpenAfterTheLeverGoesBackUp) {
    // Room 6 from 38 to the left edge over 22 and 3; room 4 from 79 over 50, 14 and 3.
    const std::string keys = "  " + repeat('o', 15) + "a" + repeat('o', 14) + "a" +
                             repeat('o', 28) + "a" + repeat('o', 32) + "a" + repeat('o', 7) + "a" +
                             repeat('o', 37);
    const auto newGameAt38 = [](Game& g) {
        newGameReset(g);
        g.figureCol = 38;
    };
    const GameRun run =
        runGameFrom(Transfer::enterRoom(Room6), {.keys = keys, .setup = newGameAt38});
    EXPECT_EQ(run.trace.rooms(),
              (std::vector<std::string>{"room 6", "room 4", "room 5", "room 7"}));
    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_EQ(run.end.figureCol, 33);
}

// Room 9's message waits for a key on the first entry of a game only; that key moves nothing.
TEST(Room9Message, OncePerGame) {
    // Dismiss with "p", step right, walk back out to room 8 and in again, step right.
    const GameRun shown = runGameFrom(
        Transfer::enterRoom(Room9), {.keys = "ppoopp", .setup = [](Game& g) { newGameReset(g); }});
    EXPECT_EQ(shown.trace.rooms(), (std::vector<std::string>{"room 9", "room 8", "room 9"}));
    EXPECT_EQ(shown.end.figureCol, 3);
    EXPECT_EQ(shown.end.room<Room9State>().hangedManMessagePending, 0);
    EXPECT_EQ(readCells(shown.end.screen, 18, 3, 33), std::string(33, ' '));
}

TEST(Room9Message, TextsOverTheFigureUntilAKey) {
    const GameRun run = runRoom(
        Room9, 2, {.keys = "p", .setup = [](Game& g) { newGameReset(g); }, .momentAt = "key p"});
    ASSERT_TRUE(run.atMoment);
    EXPECT_EQ(readCells(run.atMoment->screen, 18, 3, 33), "Hey, das ist ja QUORVIN ZELLMAR !");
    EXPECT_EQ(readCells(run.atMoment->screen, 19, 3, 27), "Das geschieht ihm recht ...");
    // The key is used up: the figure has not moved, and the bubble is erased.
    const Framebuffer& after = run.left.screen;
    EXPECT_EQ(run.left.figureCol, 2);
    EXPECT_EQ(readCells(after, 22, 2, 1), "Ω");
    EXPECT_EQ(readCells(after, 18, 3, 33), std::string(33, ' '));
    EXPECT_EQ(readCells(after, 19, 3, 27), std::string(27, ' '));
    EXPECT_EQ(countInBox(after, 0, 100, 300, 290, 13), 0);
}

// Room 9's hanged man flaps an arm on a pass whose roll is exactly one of four values, and
// only then. Each case starts the room's random sequence where its first pass rolls the value:
// the arms are as the entry drew them unless the roll is a flap's; the lowered arms show their
// hand at the lower place.
TEST(Room9Arms, AnArmFlapsOnlyAtItsOwnRoll) {
    // The sequence as every run draws it, and how many of it the room's backdrop takes.
    std::vector<double> draws;
    runGameCode({}, [&](Game& g) {
        for (int i = 0; i < 300000; ++i) draws.push_back(g.con.random());
    });
    double afterBackdrop = 0.0;
    runGameCode({}, [&](Game& g) {
        commonBackdrop(g);
        afterBackdrop = g.con.random();
    });
    const auto backdropDraws = static_cast<std::size_t>(
        std::find(draws.begin(), draws.end(), afterBackdrop) - draws.begin());
    ASSERT_LT(backdropDraws, draws.size());

    // The hanged man's arms, in the box around his shoulders and hands.
    const auto arms = [](const Framebuffer& screen) {
        std::vector<int> pixels;
        for (int y = 266; y <= 276; ++y) {
            for (int x = 560; x <= 582; ++x) pixels.push_back(screen.at(x, y));
        }
        return pixels;
    };
    // Room 9 entered with its first pass rolling `roll`; the room as that pass left it.
    const auto firstPassRolling = [&](int roll) {
        std::size_t at = backdropDraws;
        while (at < draws.size() && Console::roundToInt(draws[at] * 10000) != roll) ++at;
        EXPECT_LT(at, draws.size()) << roll;
        const auto skip = [skipped = at - backdropDraws](Game& g) {
            roomState<Room9State>(g).hangedManMessagePending = 0;  // a later visit of the game
            for (std::size_t i = 0; i < skipped; ++i) g.con.random();
        };
        // The first pass draws its roll; the second pass's poll ends the run.
        return runRoom(Room9, 20, {.setup = skip, .settlePolls = 2}).left.screen;
    };
    const std::vector<int> untouched = arms(firstPassRolling(3000));
    struct Flap {
        int roll;
        bool lowersLeft;
        bool lowersRight;
    };
    for (const Flap flap : {Flap{500, false, false}, Flap{1000, false, false},
                            Flap{2000, false, true}, Flap{5000, true, false}}) {
        for (const int roll : {flap.roll - 1, flap.roll, flap.roll + 1}) {
            SCOPED_TRACE(roll);
            const Framebuffer screen = firstPassRolling(roll);
            const bool flapped = roll == flap.roll;
            EXPECT_EQ(arms(screen) != untouched, flapped);
            // A lowered hand: its lower place white, its raised one black.
            const bool leftDown = flapped && flap.lowersLeft;
            const bool rightDown = flapped && flap.lowersRight;
            EXPECT_EQ(screen.at(563, 274), leftDown ? 15 : 0);
            EXPECT_EQ(screen.at(563, 270), leftDown ? 0 : 15);
            EXPECT_EQ(screen.at(579, 274), rightDown ? 15 : 0);
            EXPECT_EQ(screen.at(579, 270), rightDown ? 0 : 15);
        }
    }
}

}  // namespace

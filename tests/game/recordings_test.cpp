// The recorded walks from program start: through the upper cemetery and down room 2's shaft,
// and the whole winning game back to the title. If a room's hazards, limits or exits change,
// these walks stop where they should not.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/key_script.h"
#include "tests/game/game_run.h"

namespace {

KeyScript loadRecording(const std::string& name) {
    const std::string path = std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + name;
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const KeyScriptParse parsed = parseRecording(text.str());
    EXPECT_TRUE(parsed.script) << path << ": " << parsed.error;
    return parsed.script.value_or(KeyScript{});
}

TEST(ToShaftRecording, ReachesRoom4AliveWithTheLeverDown) {
    const KeyScript script = loadRecording("to_shaft.rec");
    ASSERT_FALSE(script.empty());
    const GameRun run = runWholeGame({.script = script});

    EXPECT_EQ(run.trace.rooms(),
              (std::vector<std::string>{"room 1", "room 2", "room 3", "room 2", "room 4"}));
    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_EQ(run.end.progress.room3LeverDown, 1);
    // The lever's tone, and the descent's fall that stops at 80 Hz.
    EXPECT_TRUE(run.trace.has("tone 50 0.5"));
    const int fallStart = run.trace.indexOf("tone 100 1");
    ASSERT_GE(fallStart, 0);
    EXPECT_GT(run.trace.indexOf("tone 80 1", fallStart), fallStart);
    EXPECT_GT(run.trace.indexOf("room 4", fallStart), fallStart);
}

// Every tone, key, room and event of the winning game, poll for poll, as it was first recorded:
// what draws pictures visibly (the title's build-up) adds pictures but never a poll.
TEST(WinRecording, ReplaysToTheRecordedTraceApartFromItsPictures) {
    const KeyScript script = loadRecording("win.rec");
    ASSERT_FALSE(script.empty());
    const GameRun run = runWholeGame({.script = script, .traceFrames = true});
    std::vector<std::string> withoutFrames;
    int frames = 0;
    for (const std::string& line : run.trace.lines) {
        if (line.starts_with("frame ")) {
            ++frames;
        } else {
            withoutFrames.push_back(line);
        }
    }
    std::ifstream in(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.trace");
    std::vector<std::string> recorded;
    for (std::string line; std::getline(in, line);) recorded.push_back(line);
    ASSERT_EQ(recorded.size(), 1293u);
    EXPECT_EQ(withoutFrames, recorded);
    // 1191 pictures, and the 60 of each of the two titles' build-ups.
    EXPECT_EQ(frames, 1191 + 2 * 60);
}

TEST(WinRecording, WalksThroughEveryRoomToTheWinAndTheTitle) {
    const KeyScript script = loadRecording("win.rec");
    ASSERT_FALSE(script.empty());
    const GameRun run = runWholeGame({.script = script});

    EXPECT_FALSE(run.trace.has("death"));
    EXPECT_EQ(run.trace.rooms(),
              (std::vector<std::string>{"room 1", "room 2", "room 3", "room 2", "room 4", "room 6",
                                        "room 4", "room 5", "room 7", "room 8", "room 9", "room 10",
                                        "room final"}));
    const int win = run.trace.indexOf("win");
    ASSERT_GE(win, 0);
    EXPECT_GE(run.trace.indexOf("title", win), 0);
}

}  // namespace

// The recorded walk from program start through the upper cemetery and down room 2's shaft.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/key_script.h"
#include "tests/game/game_harness.h"

namespace {

std::string readFixture(const std::string& name) {
    std::ifstream file(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ToShaftRecording, ReachesRoom4AliveWithTheLeverDown) {
    const std::string text = readFixture("to_shaft.rec");
    ASSERT_FALSE(text.empty());
    const KeyScriptParse parse = parseRecording(text);
    ASSERT_TRUE(parse.script) << parse.error;

    GameRunSettings settings;
    settings.script = parse.script;
    const GameRun run = runWholeGame(settings);

    const std::vector<std::string> expectedRooms = {"room 1", "room 2", "room 3", "room 2",
                                                    "room 4"};
    EXPECT_EQ(run.traceStarting("room "), expectedRooms);
    EXPECT_FALSE(run.traced("death"));
    EXPECT_EQ(run.progress.room3LeverDown, 1);
    // The lever's tone, and the descent's fall that stops at 80 Hz.
    EXPECT_TRUE(run.traced("tone 50 0.5"));
    const int fallStart = run.traceIndex("tone 100 1");
    ASSERT_GE(fallStart, 0);
    EXPECT_GT(run.traceIndex("tone 80 1", fallStart), fallStart);
    EXPECT_GT(run.traceIndex("room 4", fallStart), fallStart);
}

}  // namespace

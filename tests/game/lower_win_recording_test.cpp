// The recorded winning game: from program start through every room to the win and back to the
// title. If a room's hazards, limits or exits change, this walk stops winning.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/key_script.h"
#include "tests/game/game_harness.h"

namespace {

KeyScript loadRecording(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const KeyScriptParse parsed = parseRecording(text.str());
    EXPECT_TRUE(parsed.script) << path << ": " << parsed.error;
    return parsed.script.value_or(KeyScript{});
}

TEST(WinRecording, WalksThroughEveryRoomToTheWinAndTheTitle) {
    GameRunSettings settings;
    settings.script = loadRecording(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.rec");
    ASSERT_FALSE(settings.script->keys.empty());
    const GameRun run = runWholeGame(settings);

    EXPECT_FALSE(run.traced("death"));
    EXPECT_EQ(run.traceStarting("room "),
              (std::vector<std::string>{"room 1", "room 2", "room 3", "room 2", "room 4", "room 6",
                                        "room 4", "room 5", "room 7", "room 8", "room 9", "room 10",
                                        "room final"}));
    const int win = run.traceIndex("win");
    ASSERT_GE(win, 0);
    EXPECT_GE(run.traceIndex("title", win), 0);
}

}  // namespace

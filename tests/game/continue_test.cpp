// Continuing a recording is exact: for a recording R, a poll P and keys K, the run of
// `--continue R --at P` followed by K says and does from P on what playing "R cut at P, then K"
// does from P on, and what it records plays back to the same game. A save is such a recording.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/game.h"
#include "runner/run_program.h"
#include "runner/save_file.h"
#include "services/console.h"
#include "services/key_script.h"
#include "tests/support/case_name.h"

namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

KeyScript fixture(const std::string& name) {
    const KeyScriptParse parsed =
        parseRecording(fileText(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + name));
    EXPECT_TRUE(parsed.script) << name << ": " << parsed.error;
    return parsed.script.value_or(KeyScript{});
}

// The game played headless from its start with `script`: each trace line with the polls done
// when it was written.
struct TracedLine {
    std::int64_t pollsDone = 0;
    std::string text;
};
std::vector<TracedLine> playTraced(const KeyScript& script) {
    HeadlessBackend backend;
    ConsoleSettings settings;
    settings.script = script;
    settings.headless = true;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    Console console(backend, settings);
    std::vector<TracedLine> lines;
    console.setTraceSink([&](std::string_view line) {
        lines.push_back({console.pollsDone(), std::string(line)});
    });
    runGame(console);
    return lines;
}

// The lines a run writes after its poll `poll` has returned: the key that poll read, if any,
// is written before it returns.
std::vector<std::string> linesAfterPoll(const std::vector<TracedLine>& lines, std::int64_t poll,
                                        bool keyAtPoll) {
    std::vector<std::string> after;
    bool skippedKey = !keyAtPoll;
    for (const TracedLine& line : lines) {
        if (line.pollsDone < poll) continue;
        if (!skippedKey) {
            skippedKey = true;
            continue;
        }
        after.push_back(line.text);
    }
    return after;
}

bool hasKeyAt(const KeyScript& script, std::int64_t poll) {
    for (KeyScript::Reader reader(script); !reader.done(); reader.next()) {
        if (reader.current().poll == poll) return true;
    }
    return false;
}

// A fresh folder per test, and the game's runProgram called as a shell would call it.
class Continue : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("morvax-continue-" + std::to_string(::getpid()) + "-" +
                caseName(0, testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    int morvax(std::vector<std::string> args, std::string* err = nullptr) {
        args.insert(args.begin(), "morvax");
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        testing::internal::CaptureStderr();
        const int code =
            runProgram(static_cast<int>(args.size()), argv.data(),
                       ProgramInfo{.name = "morvax", .idlePassSeconds = kIdlePassSeconds}, runGame);
        const std::string said = testing::internal::GetCapturedStderr();
        if (err != nullptr) *err = said;
        return code;
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    fs::path dir_;
};

struct LawCase {
    std::string fixture;
    double cutFraction;  // P as a part of the recording's last poll
    std::string keys;    // K
};

void PrintTo(const LawCase& c, std::ostream* out) {
    *out << c.fixture << " at " << c.cutFraction << " of its polls, then \"" << c.keys << "\"";
}

class ContinueLaw : public Continue, public testing::WithParamInterface<LawCase> {};

TEST_P(ContinueLaw, GoesOnAsTheCutRecordingThenTheKeys) {
    const LawCase& c = GetParam();
    const KeyScript recording = fixture(c.fixture);
    const auto poll =
        static_cast<std::int64_t>(c.cutFraction * static_cast<double>(recording.lastPoll()));
    const KeyScript keys = *parseKeyText(c.keys).script;
    // The reference: one recording of R's keys up to P and then K's, played from the start.
    KeyScript reference;
    for (const ScriptedKey& key : recording.keys()) {
        if (key.poll <= poll) reference.append(key.poll, key.key);
    }
    for (const ScriptedKey& key : keys.keys()) reference.append(poll + key.poll, key.key);
    const std::vector<std::string> expected =
        linesAfterPoll(playTraced(reference), poll, hasKeyAt(recording, poll));

    const std::string fixturePath = std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + c.fixture;
    ASSERT_EQ(
        morvax({"--headless", "--continue", fixturePath, "--at", std::to_string(poll), "--keys",
                c.keys, "--trace", path("continued.trace"), "--record", path("continued.rec")}),
        0);
    const std::vector<std::string> continued = linesOf(fileText(path("continued.trace")));
    ASSERT_FALSE(continued.empty());
    EXPECT_EQ(continued.front(), "load " + std::to_string(poll));
    EXPECT_EQ(std::vector<std::string>(continued.begin() + 1, continued.end()), expected);

    // What the continued run recorded is the whole run: it plays as the reference does.
    const KeyScriptParse recorded = parseRecording(fileText(path("continued.rec")));
    ASSERT_TRUE(recorded.script) << recorded.error;
    EXPECT_EQ(recorded.script->keys().size(), reference.size());
    write("reference.rec", formatRecording(reference));
    ASSERT_EQ(morvax({"--headless", "--play", path("continued.rec"), "--trace",
                      path("continued-played.trace")}),
              0);
    ASSERT_EQ(morvax({"--headless", "--play", path("reference.rec"), "--trace",
                      path("reference-played.trace")}),
              0);
    EXPECT_EQ(fileText(path("continued-played.trace")), fileText(path("reference-played.trace")));
}

std::vector<LawCase> lawCases() {
    std::vector<LawCase> cases;
    for (const std::string fixture : {"to_death.rec", "to_shaft.rec", "win.rec"}) {
        for (const double fraction : {0.0, 0.01, 0.33, 0.5, 0.77, 1.0}) {
            cases.push_back({fixture, fraction, "pqpppoa.-j\\n"});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ContinueLaw, testing::ValuesIn(lawCases()),
                         [](const testing::TestParamInfo<LawCase>& point) {
                             const LawCase& c = point.param;
                             return caseName(
                                 point.index,
                                 c.fixture + "_at_" +
                                     std::to_string(static_cast<int>(c.cutFraction * 100)));
                         });

// A save is a recording whose head names it: continued from, it goes on at its own poll, as the
// recording cut there does; played with --play, it is the recording it holds.
TEST_F(Continue, ASaveGoesOnAtItsPollAsTheRecordingCutThere) {
    const KeyScript recording = fixture("win.rec");
    const std::int64_t poll = recording.lastPoll() / 2 + 7;
    const KeyScript cut = cutAt(recording, poll);
    write("game.save",
          formatSave(
              cut, formatRecording(cut),
              {.program = "morvax", .version = MORVAX_VERSION, .poll = poll, .place = "room 4"}));
    const std::string fixturePath = std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.rec";
    ASSERT_EQ(morvax({"--headless", "--continue", path("game.save"), "--keys", "pppq", "--trace",
                      path("save.trace")}),
              0);
    ASSERT_EQ(morvax({"--headless", "--continue", fixturePath, "--at", std::to_string(poll),
                      "--keys", "pppq", "--trace", path("cut.trace")}),
              0);
    EXPECT_EQ(linesOf(fileText(path("save.trace"))).front(), "load " + std::to_string(poll));
    EXPECT_EQ(fileText(path("save.trace")), fileText(path("cut.trace")));

    ASSERT_EQ(morvax({"--headless", "--play", path("game.save"), "--trace", path("played.trace")}),
              0);
    write("cut.rec", formatRecording(cut));
    ASSERT_EQ(
        morvax({"--headless", "--play", path("cut.rec"), "--trace", path("cut-played.trace")}), 0);
    EXPECT_EQ(fileText(path("played.trace")), fileText(path("cut-played.trace")));
}

// What cannot be continued is refused with one line naming the file and why, exit 2.
TEST_F(Continue, RefusesWhatItCannotContinueWithOneLine) {
    const KeyScript keys = *parseKeyText("xxxx-ppp").script;
    const auto save = [&](const SaveFacts& facts, const KeyScript& script) {
        return formatSave(script, formatRecording(script), facts);
    };
    const SaveFacts good{
        .program = "morvax", .version = MORVAX_VERSION, .poll = 20, .place = "room 1"};
    std::string cutShort = save(good, keys);
    cutShort.resize(cutShort.size() - 3);
    std::string edited = save(good, keys);
    edited.replace(edited.rfind("ppp"), 3, "ppq");
    struct Refused {
        std::string name;
        std::string text;
        std::string reason;
    };
    const std::vector<Refused> cases{
        {"lesen.save", save({.program = "lesen", .version = MORVAX_VERSION, .poll = 20}, keys),
         "a save of lesen, not of morvax"},
        {"newer.save", save({.program = "morvax", .version = "999.0.0", .poll = 20}, keys),
         "a save of morvax 999.0.0, newer than this " MORVAX_VERSION},
        {"short.save", cutShort, "a damaged save: 6 keys where its head counts 8"},
        {"edited.save", edited, "a damaged save: its keys do not match the check in its head"},
        {"early.save", save({.program = "morvax", .version = MORVAX_VERSION, .poll = 3}, keys),
         "a damaged save: a key at poll 8, after its poll 3"},
        {"picture.png", "\x89PNG\r\n\x1a\n", "line 1: expected \"+N KEYS\" or a # comment"},
    };
    for (const Refused& c : cases) {
        write(c.name, c.text);
        std::string err;
        EXPECT_EQ(morvax({"--headless", "--continue", path(c.name)}, &err), 2) << c.name;
        EXPECT_EQ(err, "morvax: " + path(c.name) + ": " + c.reason + "\n");
    }
    std::string err;
    EXPECT_EQ(morvax({"--headless", "--continue", path("lesen.save"), "--at", "5"}, &err), 2);
    write("plain.rec", formatRecording(keys));
    EXPECT_EQ(morvax({"--headless", "--continue", path("plain.rec"), "--at", "9"}, &err), 2);
    EXPECT_EQ(err, "morvax: --at 9 is beyond the end of " + path("plain.rec") + " (poll 8)\n");
    EXPECT_EQ(
        morvax({"--headless", "--continue", path("plain.rec"), "--trace", path("plain.rec")}, &err),
        2);
    EXPECT_EQ(err, "morvax: --trace names the recording that --continue reads, " +
                       path("plain.rec") + "\n");
}

}  // namespace

// Texts and sounds in words: for every recorded walk, what is spoken covers the text of every
// picture shown, and the captions follow the trace's sounds one for one, each naming what the
// sound means.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "services/key_script.h"
#include "services/narration.h"
#include "services/screen_text.h"
#include "tests/game/game_run.h"

namespace {

struct ShownRows {
    double seconds = 0.0;
    std::array<std::string, kTextRows> rows;  // as spokenTextOf reads them
};

struct NarratedRun {
    GameRun run;
    std::vector<Cue> cues;
    std::vector<ShownRows> frames;
};

std::vector<std::string> fixtureNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures")) {
        if (entry.path().extension() == ".rec") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

NarratedRun narrate(const std::string& fixture) {
    std::ifstream in(std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/" + fixture);
    std::stringstream text;
    text << in.rdbuf();
    const KeyScriptParse parsed = parseRecording(text.str());
    EXPECT_TRUE(parsed.script) << fixture << ": " << parsed.error;
    NarratedRun narrated;
    Narration narration;
    GameRunSettings settings{.script = parsed.script.value_or(KeyScript{})};
    settings.narration = &narration;
    settings.onFrame = [&narrated](const Framebuffer& screen, int, double seconds) {
        ShownRows shown{seconds, {}};
        for (int row = 1; row <= kTextRows; ++row) {
            shown.rows[row - 1] = spokenTextOf(readCellCodes(screen, row, 1, kTextColumns));
        }
        narrated.frames.push_back(std::move(shown));
    };
    narrated.run = runWholeGame(settings);
    narrated.cues = narration.cues();
    return narrated;
}

// The spoken texts from `from` to `to` (seconds, inclusive) as one line, a blank between.
std::string spokenBetween(const std::vector<Cue>& cues, double from, double to) {
    std::string said;
    for (const Cue& cue : cues) {
        if (cue.kind != CueKind::Speech || cue.startSeconds < from || cue.startSeconds > to) {
            continue;
        }
        std::string text = cue.text;
        for (char& c : text) {
            if (c == '\n') c = ' ';
        }
        said += (said.empty() ? "" : " ") + text;
    }
    return said;
}

class EveryFixture : public ::testing::TestWithParam<std::string> {};

// A row of text is said while it is shown: from when it appeared until the row is blank again,
// some spoken text holds it whole (a line being typed out is said once it is done).
TEST_P(EveryFixture, SpeechCoversTheTextOfEveryPictureShown) {
    const NarratedRun narrated = narrate(GetParam());
    ASSERT_FALSE(narrated.frames.empty());
    constexpr double kSlackSeconds = 1e-6;
    int rowsChecked = 0;
    for (int row = 0; row < kTextRows; ++row) {
        std::size_t first = 0;
        while (first < narrated.frames.size()) {
            if (narrated.frames[first].rows[row].empty()) {
                ++first;
                continue;
            }
            // The row shows text from frame `first` until frame `last` blanks it.
            std::size_t last = first;
            while (last < narrated.frames.size() && !narrated.frames[last].rows[row].empty()) {
                ++last;
            }
            const double from = narrated.frames[first].seconds - kSlackSeconds;
            const double to = last < narrated.frames.size()
                                  ? narrated.frames[last].seconds + kSlackSeconds
                                  : narrated.run.seconds + kSlackSeconds;
            const std::string said = spokenBetween(narrated.cues, from, to);
            for (std::size_t f = first; f < last; ++f) {
                const std::string& shown = narrated.frames[f].rows[row];
                if (f > first && shown == narrated.frames[f - 1].rows[row]) continue;
                ++rowsChecked;
                EXPECT_NE(said.find(shown), std::string::npos)
                    << "row " << row + 1 << " shows \"" << shown << "\" at "
                    << narrated.frames[f].seconds << " s; said meanwhile: \"" << said << "\"";
            }
            first = last;
        }
    }
    EXPECT_GT(rowsChecked, 0);
    // Never a line in pieces, as it is typed out: no text is said again with more after it.
    const Cue* previous = nullptr;
    for (const Cue& cue : narrated.cues) {
        if (cue.kind != CueKind::Speech) continue;
        if (previous != nullptr && cue.text.size() > previous->text.size()) {
            EXPECT_FALSE(cue.text.starts_with(previous->text))
                << "\"" << previous->text << "\" said again as \"" << cue.text << "\"";
        }
        previous = &cue;
    }
}

// What a sound of the trace means, told from where it sounds and what came before it, as a
// player would tell it; "" when no rule knows it.
struct SoundContext {
    std::string screen;      // the last "intro", "title", "room N", "death" or "win" line
    std::string lastKey;     // the last "key K" line's K
    std::string lastSound;   // the previous sound line
    bool afterBeep = false;  // a beep came since the screen began
};

std::string expectedCaption(const std::string& line, const SoundContext& at) {
    if (line.starts_with("melody ")) return "[Trauermarsch]";
    if (line == "beep") return "[Warnton]";
    std::istringstream fields(line.substr(5));
    int frequencyHz = 0;
    double ticks = 0;
    fields >> frequencyHz >> ticks;
    if (at.screen == "title") return "[Klick]";
    if (at.screen == "win") return "[Tippen]";
    if (at.screen == "lesen") return "[Aufsteigende Töne]";
    if (at.afterBeep && ticks == 1) return "[Fallen]";
    if (at.screen == "room 4" && ticks == 1 && at.lastKey.empty()) return "[Fallen]";
    if (at.screen == "room 4" && frequencyHz == 37 && ticks == 0.5) return "[Aufprall]";
    if (at.afterBeep && frequencyHz == 37 && ticks == 2) return "[Aufprall]";
    if (at.lastKey == " " && frequencyHz == 50) return "[Hebel umgelegt: unten]";
    if (at.lastKey == " " && frequencyHz == 150) return "[Hebel umgelegt: oben]";
    if ((at.lastKey == "q" || at.lastKey == "a") && frequencyHz == 50 && ticks == 0.5) {
        return "[Sprung]";
    }
    const bool teleporterRoom = at.screen == "room 5" || at.screen == "room 7" ||
                                at.screen == "room 9" || at.screen == "room 10";
    if (teleporterRoom && ticks == 0.4) return "[Teleporter knistert]";
    return {};
}

// Every tone, melody and beep of the trace has its caption, in order, none left out, and each
// caption says what its sound means.
TEST_P(EveryFixture, CaptionsFollowTheTracesSoundsOneForOne) {
    const NarratedRun narrated = narrate(GetParam());
    std::vector<const Cue*> sounds;
    for (const Cue& cue : narrated.cues) {
        if (cue.kind == CueKind::Sound) sounds.push_back(&cue);
    }
    std::size_t cue = 0;
    int usedOfCue = 0;
    int soundLines = 0;
    SoundContext at;
    for (const std::string& line : narrated.run.trace.lines) {
        if (line == "intro" || line == "title" || line == "death" || line == "win" ||
            line.starts_with("room ")) {
            at = {line, "", "", false};
            continue;
        }
        if (line.starts_with("key ")) {
            at.lastKey = line.substr(4);
            continue;
        }
        if (!line.starts_with("tone ") && !line.starts_with("melody ") && line != "beep") continue;
        ++soundLines;
        ASSERT_LT(cue, sounds.size()) << "no caption for \"" << line << "\"";
        const std::string expected = expectedCaption(line, at);
        EXPECT_NE(expected, "") << "no rule tells what \"" << line << "\" means in " << at.screen;
        EXPECT_EQ(sounds[cue]->text, expected) << "\"" << line << "\" in " << at.screen;
        if (++usedOfCue == sounds[cue]->soundEvents) {
            ++cue;
            usedOfCue = 0;
        }
        if (line == "beep") at.afterBeep = true;
        at.lastSound = line;
    }
    EXPECT_EQ(usedOfCue, 0) << "a caption names more sounds than followed it";
    EXPECT_EQ(cue, sounds.size()) << "captions without a sound";
    EXPECT_GT(soundLines, 0);
    for (const Cue* sound : sounds) EXPECT_NE(sound->text, kUnnamedSoundCaption);
}

// "win.rec" runs as Recordings/EveryFixture.*/win.
std::string fixtureCase(const ::testing::TestParamInfo<std::string>& fixture) {
    std::string name = fixture.param.substr(0, fixture.param.find('.'));
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Recordings, EveryFixture, ::testing::ValuesIn(fixtureNames()),
                         fixtureCase);

}  // namespace

// Every death ends here: the funeral march, the blue replay prompt; and room 2's deadly shaft.
#include <string>

#include "game/engine/captions.h"
#include "game/flow/screens.h"
#include "game/objects/shaft.h"

namespace {

constexpr std::string_view kFuneralMarch = "o0l4ddl8dl4dl6fl8el7edl7dcl4d";

// The prompt, centred on column 38, and the two answers that start another round (the
// language's word for yes, small and capital); every other line goes back to the title.
struct ReplayTexts {
    ScreenText prompt;
    std::string_view yes;
    std::string_view capitalYes;
};

// Two blanks after "Runde", two before the question mark and three after it.
constexpr ReplayTexts kGermanReplay{{11, 25, "Noch 'ne Runde  (j/n)  ?   "}, "j", "J"};
// The same cells: two blanks after "round", two before the question mark, three after it.
constexpr ReplayTexts kEnglishReplay{{11, 25, "One more round  (y/n)  ?   "}, "y", "Y"};

constexpr int kDeadlyFallLowestHz = 37;
constexpr double kImpactTicks = 2;

}  // namespace

std::vector<ScreenText> deathScreenTexts(Language language) {
    return {inLanguage(language, kGermanReplay, kEnglishReplay).prompt};
}

Transfer deathSequence(Game& g) {
    Console& con = g.con;
    const ReplayTexts& texts = inLanguage(g.language, kGermanReplay, kEnglishReplay);
    con.trace("death");
    nameSounds(g, captions::kFuneralMarch);
    con.playMelody(kFuneralMarch);
    con.clearScreen();
    con.setBackground(1);
    drawRainbowFrame(g, 350);
    con.setTextColour(14);
    const std::string replayAnswer =
        con.readLine(texts.prompt.row, texts.prompt.col, texts.prompt.text);
    if (con.stopped()) return Transfer::quit();
    if (replayAnswer == texts.yes || replayAnswer == texts.capitalYes) {
        newGameReset(g);
        return Transfer::enterRoom(RoomId::Room1);
    }
    return Transfer::title();
}

Transfer shaftDeathSequence(Game& g) {
    showShaftFall(g, kDeadlyFallLowestHz);
    nameSounds(g, captions::kImpact);
    g.con.playTone(kDeadlyFallLowestHz, kImpactTicks);
    return Transfer::death();
}

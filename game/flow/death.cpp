// Every death ends here: the funeral march, the blue replay prompt; and room 2's deadly shaft.
#include <string>

#include "game/flow/screens.h"
#include "game/objects/shaft.h"

namespace {

constexpr std::string_view kFuneralMarch = "o0l4ddl8dl4dl6fl8el7edl7dcl4d";
// Two blanks after "Runde", two before the question mark and three after it.
constexpr std::string_view kReplayPrompt = "Noch 'ne Runde  (j/n)  ?   ";

constexpr int kDeadlyFallLowestHz = 37;
constexpr double kImpactTicks = 2;

}  // namespace

Transfer deathSequence(Game& g) {
    Console& con = g.con;
    con.trace("death");
    con.playMelody(kFuneralMarch);
    con.clearScreen();
    con.setBackground(1);
    drawRainbowFrame(g, 350);
    con.setTextColour(14);
    const std::string replayAnswer = con.readLine(11, 25, kReplayPrompt);
    if (con.stopped()) return Transfer::quit();
    if (replayAnswer == "j" || replayAnswer == "J") {
        newGameReset(g);
        return Transfer::enterRoom(RoomId::Room1);
    }
    return Transfer::title();
}

Transfer shaftDeathSequence(Game& g) {
    showShaftFall(g, kDeadlyFallLowestHz);
    g.con.playTone(kDeadlyFallLowestHz, kImpactTicks);
    return Transfer::death();
}

/*
 * Plays random tones back to back, taking one random draw per tone.
 */
#include "game/objects/crackle.h"

int cracklePitchHz(Console& con) {
    return Console::roundToInt(con.random() * 100 + 37);
}

void playCrackle(Console& con, int tones) {
    for (int i = 0; i < tones; ++i) con.playTone(cracklePitchHz(con), kCrackleToneTicks);
}

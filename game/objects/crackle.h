#pragma once

#include "services/console.h"

// Every bolt, crash and teleporter flicker crackles: tones of random pitch, 0.4 ticks each.
inline constexpr double kCrackleToneTicks = 0.4;

// One crackle pitch, 37 to 137 Hz: one draw of the random sequence.
int cracklePitchHz(Console& con);
// `tones` crackle tones, one after another.
void playCrackle(Console& con, int tones);

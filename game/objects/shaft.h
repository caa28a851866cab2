#pragma once

#include "game/engine/game_state.h"
#include "services/screen_text.h"

// The figure falls into the shaft under a "HILFE !" bubble while the tones fall from 100 Hz
// to `lowestFrequencyHz`, one tick each; the bubble is erased again. Shared by the deadly
// fall and room 2's descent to room 4.
void showShaftFall(Game& g, int lowestFrequencyHz);

// The cry in the bubble in `language`.
ScreenText shaftCry(Language language);

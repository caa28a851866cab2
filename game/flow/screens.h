#pragma once

#include <vector>

#include "game/engine/game_state.h"
#include "services/screen_text.h"

// Fifteen nested box outlines, the k-th from (k, k) to (630 - k, bottom - k) in colour k.
void drawRainbowFrame(Game& g, int bottom);

// The three intro pictures, shown once per program start; returns after the fourth key.
void runIntroSequence(Game& g);
// The framed title and its menu; returns what the chosen item starts.
Transfer titleScreen(Game& g);
// The static pages of the menu; each returns after any key.
void showStoryScreen(Game& g);
void showControlsScreen(Game& g);
// Clears the screen, sets the background black; the program then ends.
Transfer quitProgram(Game& g);

// The funeral march over the last picture, then the blue replay prompt.
Transfer deathSequence(Game& g);
// The "HILFE !" fall into room 2's shaft with room 3's lever up; then the death sequence.
Transfer shaftDeathSequence(Game& g);

// The outdoor picture, then the win screen, which waits for "0"; then the title.
Transfer winSequence(Game& g);

// Every text of the language's own that each screen prints, where it prints it; the texts
// that read the same in every language (the game's name, the label, the author) are not among
// them.
std::vector<ScreenText> introScreenTexts(Language language);
std::vector<ScreenText> titleScreenTexts(Language language);
std::vector<ScreenText> storyScreenTexts(Language language);
std::vector<ScreenText> controlsScreenTexts(Language language);
std::vector<ScreenText> deathScreenTexts(Language language);
std::vector<ScreenText> winScreenTexts(Language language);

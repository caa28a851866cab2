#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/key_context.h"
#include "services/language.h"

// A game pad's buttons, by their place on the pad: SDL's game controllers and the browser's
// standard gamepad name the same ones ("south" is A on one maker's pads and a cross on
// another's). The left stick counts as the D-pad.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,  // Back, Select, Share, View: the window's Pause
    Start,
    LeftShoulder,
    RightShoulder,
    Up,
    Down,
    Left,
    Right,
    Other,  // any other button: only goes on where any key does
};

// What a press of a pad button does: the keys it types, in order, and whether a held button
// repeats them like a held key; or the window's Pause.
struct PadPress {
    std::vector<std::string> keys;  // key texts as KeyQueue holds them
    bool repeats = false;
    bool pause = false;
    friend bool operator==(const PadPress&, const PadPress&) = default;
};

// A pad player's state that the table needs: the direction last walked, which the south
// button jumps toward.
struct PadState {
    bool lastWalkedRight = true;
};

// The one table of the pad: what `button` does while the program reads keys for `context`.
// Nothing (no keys, no pause) where the button means nothing. The answer to the replay
// question is the yes of the program's `language`: "j" in German, "y" in English.
PadPress padPress(PadButton button, KeyContext context, PadState& state,
                  Language language = Language::German);

// Start held with another button does the saves' work, so no press of one button while playing
// does it by accident: the window's save keys (F2, F3 held, F4) by the pad.
enum class PadSavesAction { None, Save, Rewind, Load };
constexpr PadSavesAction padSavesActionWithStart(PadButton button) {
    switch (button) {
        case PadButton::RightShoulder:
            return PadSavesAction::Save;
        case PadButton::LeftShoulder:
            return PadSavesAction::Rewind;
        case PadButton::North:
            return PadSavesAction::Load;
        default:
            return PadSavesAction::None;
    }
}

// The pad's table as the help shows it: the buttons and what they do, an entry without
// buttons going on with the line before.
struct PadHelp {
    std::string_view buttons;
    std::string_view meaning;
};
inline constexpr std::array kPadHelp{
    PadHelp{"D-pad, left stick", "walk left, right (held, it repeats as a key does);"},
    PadHelp{"", "title menu: arrows up, down"},
    PadHelp{"shoulders", "jump left, right"},
    PadHelp{"south (A)", "jump the way last walked; title menu: choose;"},
    PadHelp{"", "after a death: another round (types j, in English y, and Enter)"},
    PadHelp{"east (B)", "after a death: back to the title (n and Enter)"},
    PadHelp{"west (X)", "flip a lever"},
    PadHelp{"Start", "title menu: choose"},
    PadHelp{"Back (Select)", "Pause: hold everything; any other button goes on"},
    PadHelp{"Start + right shoulder", "save the game here (F2)"},
    PadHelp{"Start + left shoulder", "held, rewind the last minute (F3)"},
    PadHelp{"Start + north (Y)", "load the newest save (F4)"},
    PadHelp{"any button", "on through the intro, the story, the controls and"},
    PadHelp{"", "the pictures of the win (the win screen's 0)"},
};

// Backspaces the answer to the replay question starts with: they clear what was typed ahead
// (the type-ahead buffer keeps up to 15 keys, and every one may have gone into the line).
inline constexpr int kPadLineClearKeys = 15;

#pragma once

#include <array>

#include "services/key_help.h"

// The game's keys, as its help and its manuals list them.
inline constexpr std::array<KeyHelp, 8> kGameKeys{{
    {".  ,", "title menu: arrow down, up", "title menu: the arrow down, up"},
    {"-", "title menu: choose", "title menu: choose the item at the arrow"},
    {"p  o", "walk right, left", "in a room: walk right, left"},
    {"q  a", "jump right, left", "in a room: jump right, left, four columns"},
    {"space", "flip a lever (standing right in front of it)",
     "in a room: flip a lever, standing right in front of it"},
    {"j or J, Enter", "after a death: another round (y or Y in English; else the title)",
     "after a death the game asks for a line: `j` or `J` (in English `y` or `Y`), then Enter, "
     "starts another round; anything else goes back to the title"},
    {"0", "win screen: back to the title", "the win screen: back to the title"},
    {"any key", "on through the intro, the story and the controls",
     "on through the intro pictures, the story and controls pages and the outdoor picture at "
     "the end"},
}};

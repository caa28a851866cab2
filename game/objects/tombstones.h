#pragma once

#include <optional>

#include "game/engine/game_state.h"

// A solid grey dome on character 239 in one ground cell (22, column).
struct Tombstone {
    int column = 0;
    int colour = 0;  // 7 light grey or 8 dark grey
    int fillX = 0;   // the fill point (fillX, 305), inside the closed arch
};

// A small cross of five one-pixel lines whose left pixel column is x0.
struct TombCross {
    int x0 = 0;
    int colour = 0;  // 6 brown or 8 dark grey
};

// Every tombstone and cross of the cemetery; the ones marked scenery stand out of reach.
inline constexpr Tombstone kRoom1Tombstone15{15, 7, 116};
inline constexpr Tombstone kRoom1Tombstone71{71, 7, 562};
inline constexpr Tombstone kRoom1Tombstone74{74, 7, 586};
inline constexpr Tombstone kRoom2Tombstone49{49, 7, 386};
inline constexpr Tombstone kRoom2Tombstone51{51, 8, 402};
inline constexpr Tombstone kRoom2Tombstone10{10, 8, 74};
inline constexpr Tombstone kRoom3Tombstone7{7, 7, 50};
inline constexpr Tombstone kRoom3Tombstone79{79, 8, 626};  // scenery: beyond the pillar
inline constexpr Tombstone kRoom7Tombstone28{28, 8, 220};  // scenery: left of the walk limit
inline constexpr Tombstone kRoom8Tombstone22{22, 7, 170};

inline constexpr TombCross kRoom1Cross43{336, 6};
inline constexpr TombCross kRoom2Cross50{392, 6};
inline constexpr TombCross kRoom2Cross20{152, 6};
inline constexpr TombCross kRoom2Cross72{568, 8};
inline constexpr TombCross kRoom3Cross{359, 6};  // scenery: off the cell grid, beyond the pillar
inline constexpr TombCross kRoom7Cross65{512, 6};
inline constexpr TombCross kRoom8Cross73{576, 6};
inline constexpr TombCross kRoom9Cross10{72, 8};

void drawTombstone(Game& g, const Tombstone& stone);
void drawTombCross(Game& g, const TombCross& cross);

// The touch effects, run when a pass ends on the object's cell; the room then starts the death
// sequence. The tombstone is drawn again over the figure; the cross's cell is blanked first.
void touchTombstone(Game& g, const Tombstone& stone);
void touchTombCross(Game& g, const TombCross& cross, int column);

// The end-of-pass action of a deadly tombstone or cross: its touch effect, then death. One
// function per instance, so a room's test table can name it directly.
template <const Tombstone& stone>
std::optional<Transfer> tombstoneHazard(Game& g) {
    touchTombstone(g, stone);
    return Transfer::death();
}
template <const TombCross& cross>
std::optional<Transfer> tombCrossHazard(Game& g) {
    touchTombCross(g, cross, cross.x0 / 8 + 1);
    return Transfer::death();
}

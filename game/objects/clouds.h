#pragma once

#include <array>
#include <span>

#include "game/engine/game_state.h"

enum class PupilSide { Left, Right };

struct CloudPoint {
    int x = 0;
    int y = 0;
};

// A cloud: three flat white ellipses of one radius, each filled from its own point. The third
// point lies off its centre, which the first two ellipses have already painted white.
struct Cloud {
    std::array<CloudPoint, 3> centres;
    int radius = 0;
    std::array<CloudPoint, 3> fillPoints;
};

// The four clouds of room 1's sky, which also hang over the win sequence's outdoor picture.
inline constexpr std::array<Cloud, 4> kEntranceClouds{{
    {{{{300, 50}, {290, 55}, {310, 55}}}, 20, {{{300, 50}, {290, 55}, {320, 55}}}},
    {{{{100, 120}, {90, 125}, {110, 125}}}, 20, {{{100, 120}, {90, 125}, {120, 125}}}},
    {{{{450, 175}, {440, 180}, {460, 180}}}, 20, {{{450, 175}, {440, 180}, {470, 180}}}},
    {{{{600, 70}, {590, 75}, {610, 75}}}, 20, {{{600, 70}, {590, 75}, {615, 75}}}},
}};

// White clouds, every ellipse filled before the next.
void drawCloudBank(Game& g, std::span<const Cloud> clouds);
// Room 1's thundercloud: light blue disc, black sockets and mouth, no pupils.
void drawThundercloudFace(Game& g);
// Draws the pupils looking to `side` into sockets that are black already (a fresh face).
void drawFacePupils(Game& g, PupilSide side);
// Blanks both sockets and draws the pupils looking to `side`.
void setFacePupils(Game& g, PupilSide side);
// The face stares, the bolt strikes the figure's cell and crackles; returns with the bolt
// erased, and room 1 then starts the death sequence.
void strikeLightning(Game& g);

#pragma once

#include <cstdint>

#include "game/engine/game_state.h"
#include "game/objects/brick_pillar.h"

// The brick post beside the arrival pad of rooms 7 and 10; each departure pad's post is its
// room's.
inline constexpr BrickPost kArrivalTeleporterPost{240, 271, 270, 306};

// The left pixel columns of the light cyan plates above and below the pad's cell.
inline constexpr int kDepartureTeleporterPlatesX = 322;
inline constexpr int kArrivalTeleporterPlatesX = 248;

// The upper plate over the pad's cell and the lower one set into the ground line.
void drawTeleporterPlates(Game& g, int leftX);
// The arrival pad of rooms 7 and 10 in column 31 to 34: post, then both plates.
void drawArrivalTeleporter(Game& g);

// Erases the figure's cell and flickers a zig-zag on the departure pad in cell (22, 42) with
// 60 crackling tones; the last flicker stays drawn.
void departureFlash(Game& g);
// Flickers between the arrival pad's plates, clears the arriving room's flag `arrivalPending`
// and leaves the figure printed at (22, 33).
void arrivalFlash(Game& g, std::int16_t& arrivalPending);

#pragma once

#include "game/engine/game_state.h"

// A teleporter's post: a light grey column with dark grey courses every four pixels and a
// two-pixel dark centre line.
struct TeleporterPost {
    int leftX = 0;         // the post is 8 pixels wide
    int topY = 0;          // top of its outline
    int firstCourseY = 0;  // the courses and the centre line run from here
    int lastCourseY = 0;   // down to here
};

// The departure pads (rooms 5 and 9) and the arrival pad (rooms 7 and 10).
inline constexpr TeleporterPost kRoom5TeleporterPost{312, 291, 291, 307};
inline constexpr TeleporterPost kRoom9TeleporterPost{341, 271, 270, 306};
inline constexpr TeleporterPost kArrivalTeleporterPost{240, 271, 270, 306};

// The left pixel columns of the light cyan plates above and below the pad's cell.
inline constexpr int kDepartureTeleporterPlatesX = 322;
inline constexpr int kArrivalTeleporterPlatesX = 248;

void drawTeleporterPost(Game& g, const TeleporterPost& post);
// The upper plate over the pad's cell and the lower one set into the ground line.
void drawTeleporterPlates(Game& g, int leftX);
// The arrival pad of rooms 7 and 10 in column 31 to 34: post, then both plates.
void drawArrivalTeleporter(Game& g);

// Erases the figure's cell and flickers a zig-zag on the departure pad in cell (22, 42) with
// 60 crackling tones; the last flicker stays drawn.
void departureFlash(Game& g);
// Flickers between the arrival pad's plates, clears room7ArrivalPending and leaves the figure
// printed at (22, 33).
void arrivalFlash(Game& g);

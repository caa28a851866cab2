#pragma once

#include "game/engine/game_state.h"

enum class CloudBankId { Room1, Room2 };
enum class PupilSide { Left, Right };

// Four white clouds of three flat ellipses each, every ellipse filled before the next.
// Room 1's bank also hangs over the win sequence's outdoor picture.
void drawCloudBank(Game& g, CloudBankId bank);
// Room 1's thundercloud: light blue disc, black sockets and mouth, no pupils.
void drawThundercloudFace(Game& g);
// Draws the pupils looking to `side` into sockets that are black already (a fresh face).
void drawFacePupils(Game& g, PupilSide side);
// Blanks both sockets and draws the pupils looking to `side`.
void setFacePupils(Game& g, PupilSide side);
// The face stares, the bolt strikes the figure's cell and crackles; returns with the bolt
// erased, and room 1 then starts the death sequence.
void strikeLightning(Game& g);

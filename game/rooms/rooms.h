#pragma once

#include <string_view>

#include "game/engine/room_framework.h"

// One room of the cemetery. Its entry draws it from scratch with the figure already placed,
// runs its loop under its rules and returns where the game goes next.
struct Room {
    std::string_view traceName;
    Transfer (*enter)(Game&);
    const RoomRules& rules;
};

// Each room is defined in its own file.
extern const Room kRoom1;
extern const Room kRoom2;
extern const Room kRoom3;
extern const Room kRoom4;
extern const Room kRoom5;
extern const Room kRoom6;
extern const Room kRoom7;
extern const Room kRoom8;
extern const Room kRoom9;
extern const Room kRoom10;
// The stone corridor after room 10, whose right edge wins the game.
extern const Room kFinalRoom;

// The room `id` names.
const Room& roomOf(RoomId id);

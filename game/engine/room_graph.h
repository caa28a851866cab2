#pragma once

#include "game/engine/game_state.h"

// Which side a jump left the room by, if a step of it reached an exit column.
enum class Edge { None, Left, Right };

// The exit edges a room has; a jump step onto such an edge column leaves at once.
struct EdgeExits {
    bool left = false;
    bool right = false;
};

// The edges of `room` that lead somewhere, as the room graph says.
EdgeExits exitsOf(RoomId room);
// The exit rule: the figure to (22, 2) or (22, 79) and what lies beyond the edge entered (the
// caller has checked that the edge is an exit of `room`).
Transfer leaveBy(Game& g, RoomId room, Edge edge);

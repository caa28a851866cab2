#pragma once

// The room graph: the rooms, and where each edge of a room leads (room_graph.cpp). Adding a room
// adds its name here and its row to the graph's table; the room itself lives in game/rooms/.

// The rooms of the cemetery, left of the final corridor.
enum class RoomId {
    Room1 = 1,
    Room2,
    Room3,
    Room4,
    Room5,
    Room6,
    Room7,
    Room8,
    Room9,
    Room10,
    Final
};

// Rooms 1 to 10 and the final room: the length of every per-room table.
inline constexpr int kRoomCount = 11;
static_assert(static_cast<int>(RoomId::Final) == kRoomCount);

// Which side a jump left the room by, if a step of it reached an exit column.
enum class Edge { None, Left, Right };

// The exit edges a room has; a jump step onto such an edge column leaves at once.
struct EdgeExits {
    bool left = false;
    bool right = false;
};

// The edges of `room` that lead somewhere, as the room graph says.
EdgeExits exitsOf(RoomId room);

#include "game/engine/room_graph.h"

#include <array>
#include <cstddef>
#include <optional>

#include "game/engine/room_framework.h"

namespace {

// Where each edge leads: nothing for an edge that is no exit of its room; the final room's
// right edge leads out of the cemetery, to the win sequence.
struct RoomNeighbours {
    std::optional<Transfer> left;
    std::optional<Transfer> right;
};

constexpr std::optional<Transfer> kNoExit = std::nullopt;

constexpr std::optional<Transfer> to(RoomId room) {
    return Transfer::enterRoom(room);
}

constexpr auto kRoomGraph = std::to_array<RoomNeighbours>({
    /* room 1     */ {kNoExit, to(RoomId::Room2)},
    /* room 2     */ {to(RoomId::Room1), to(RoomId::Room3)},
    /* room 3     */ {to(RoomId::Room2), kNoExit},
    /* room 4     */ {to(RoomId::Room5), to(RoomId::Room6)},
    /* room 5     */ {kNoExit, to(RoomId::Room4)},
    /* room 6     */ {to(RoomId::Room4), kNoExit},
    /* room 7     */ {kNoExit, to(RoomId::Room8)},
    /* room 8     */ {to(RoomId::Room7), to(RoomId::Room9)},
    /* room 9     */ {to(RoomId::Room8), kNoExit},
    /* room 10    */ {kNoExit, to(RoomId::Final)},
    /* final room */ {to(RoomId::Room10), Transfer::win()},
});
static_assert(kRoomGraph.size() == kRoomCount);

constexpr const RoomNeighbours& neighboursOf(RoomId room) {
    return kRoomGraph[static_cast<std::size_t>(room) - 1];
}

// The figure's column when it comes in by the left edge of the next room, and by its right edge;
// it comes in on the ground row.
constexpr int kEntryColumnFromLeft = 2;
constexpr int kEntryColumnFromRight = 79;

}  // namespace

EdgeExits exitsOf(RoomId room) {
    const RoomNeighbours& neighbours = neighboursOf(room);
    return {neighbours.left.has_value(), neighbours.right.has_value()};
}

// Declared with the room framework, whose pass it ends.
Transfer leaveBy(Game& g, RoomId room, Edge edge) {
    g.figureRow = kGroundRow;
    g.figureCol = edge == Edge::Right ? kEntryColumnFromLeft : kEntryColumnFromRight;
    const RoomNeighbours& neighbours = neighboursOf(room);
    return *(edge == Edge::Left ? neighbours.left : neighbours.right);
}

/*
 * Turns a RoomId into its room through a table that must keep the order of the ids, from 1.
 */
#include "game/rooms/rooms.h"

#include <array>
#include <cstddef>

namespace {

// By RoomId.
const std::array<const Room*, kRoomCount> kRooms{
    &kRoom1, &kRoom2, &kRoom3, &kRoom4,  &kRoom5,     &kRoom6,
    &kRoom7, &kRoom8, &kRoom9, &kRoom10, &kFinalRoom,
};

}  // namespace

const Room& roomOf(RoomId id) {
    return *kRooms[static_cast<std::size_t>(id) - 1];
}

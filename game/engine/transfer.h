#pragma once

#include "game/engine/room_graph.h"

enum class TransferKind {
    EnterRoom,   // the figure is already placed
    Death,       // the funeral march and the replay prompt
    ShaftDeath,  // the "HILFE !" fall, then Death
    Title,       // the title screen and its menu
    Win,         // the outdoor picture and the win screen
    Quit,        // the program ends
};

// What runs next. Every screen and room returns one to the dispatcher instead of calling the
// next screen itself, so the stack stays flat however long a session lasts.
struct Transfer {
    TransferKind kind = TransferKind::Title;
    RoomId room = RoomId::Room1;

    static constexpr Transfer enterRoom(RoomId room) { return {TransferKind::EnterRoom, room}; }
    static constexpr Transfer death() { return {TransferKind::Death, RoomId::Room1}; }
    static constexpr Transfer shaftDeath() { return {TransferKind::ShaftDeath, RoomId::Room1}; }
    static constexpr Transfer title() { return {TransferKind::Title, RoomId::Room1}; }
    static constexpr Transfer win() { return {TransferKind::Win, RoomId::Room1}; }
    static constexpr Transfer quit() { return {TransferKind::Quit, RoomId::Room1}; }

    friend constexpr bool operator==(const Transfer&, const Transfer&) = default;
};

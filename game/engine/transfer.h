#pragma once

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

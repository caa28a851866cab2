#pragma once

#include <any>
#include <array>
#include <cstddef>

#include "game/engine/transfer.h"

// How long a room's own state lasts.
enum class StateLifetime {
    Game,     // one game: newGameReset starts it again from its start values
    Program,  // the whole program: a new game keeps it
};

// What the rooms keep of their own between entries, each room in structs the rooms define. Such a
// struct writes its start values once, as member initialisers, and names its room and lifetime:
//
//     struct Room9State {
//         static constexpr RoomId kRoom = RoomId::Room9;
//         static constexpr StateLifetime kLifetime = StateLifetime::Game;
//         std::int16_t hangedManMessagePending = 1;
//     };
//
// The engine holds one struct per room and lifetime without knowing what is in it.
struct RoomStates {
    std::array<std::any, kRoomCount> ofGame;     // emptied by newGameReset
    std::array<std::any, kRoomCount> ofProgram;  // never emptied
};

// The room's state of that lifetime; made from its start values when the room has none yet.
template <class State>
State& roomState(RoomStates& states) {
    auto& slots = State::kLifetime == StateLifetime::Game ? states.ofGame : states.ofProgram;
    std::any& slot = slots[static_cast<std::size_t>(State::kRoom) - 1];
    if (!slot.has_value()) slot.emplace<State>();
    // Another struct of the same room and lifetime in the slot is a mistake: this throws.
    return std::any_cast<State&>(slot);
}

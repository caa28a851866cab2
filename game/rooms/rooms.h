#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/engine/room_framework.h"
#include "services/screen_text.h"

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

// What the rooms keep of their own (room_state.h), with the values a game or the program starts
// with.

// Room 1: where the face's pupils were last drawn; every entry draws them looking left.
struct Room1State {
    static constexpr RoomId kRoom = RoomId::Room1;
    static constexpr StateLifetime kLifetime = StateLifetime::Game;
    int room1EyesLeft = 1;
    int room1EyesRight = 0;
};

// Room 4: the colour of each ring trap, at columns 14, 3 and 50, kept from one burst to the next.
struct Room4RingColours {
    static constexpr RoomId kRoom = RoomId::Room4;
    static constexpr StateLifetime kLifetime = StateLifetime::Program;
    std::array<int, 3> ringColour{};
};

// Room 5: the colour of its ring trap at column 70.
struct Room5RingColour {
    static constexpr RoomId kRoom = RoomId::Room5;
    static constexpr StateLifetime kLifetime = StateLifetime::Program;
    int ringColour = 0;
};

// Room 6: its lever (room 5's trap reads the lever through GameProgress.room5TrapArmed).
struct Room6State {
    static constexpr RoomId kRoom = RoomId::Room6;
    static constexpr StateLifetime kLifetime = StateLifetime::Game;
    std::int16_t room6LeverDown = 0;
};

// Room 6: where the pupils were last moved to; neither an entry nor a new game resets it.
struct Room6PupilFlags {
    static constexpr RoomId kRoom = RoomId::Room6;
    static constexpr StateLifetime kLifetime = StateLifetime::Program;
    int room6PupilsLeft = 0;
    int room6PupilsRight = 0;
};

// Room 9: the two lines of the hanged man's message in `language`, inside its bubble.
std::vector<ScreenText> hangedManTexts(Language language);

// Room 9: the hanged man's message, shown once a game.
struct Room9State {
    static constexpr RoomId kRoom = RoomId::Room9;
    static constexpr StateLifetime kLifetime = StateLifetime::Game;
    std::int16_t hangedManMessagePending = 1;
};

// Room 10: the arrival flash, on its first entry of a game only.
struct Room10State {
    static constexpr RoomId kRoom = RoomId::Room10;
    static constexpr StateLifetime kLifetime = StateLifetime::Game;
    std::int16_t room10ArrivalPending = 1;
};

#include "game/game.h"

#include <array>
#include <string_view>

#include "game/flow/screens.h"
#include "game/rooms/rooms.h"

namespace {

// Each room's entry and the name the trace gives it, by RoomId.
struct RoomEntry {
    std::string_view traceName;
    Transfer (*enter)(Game&);
};

constexpr auto kRoomEntries = std::to_array<RoomEntry>({
    {"room 1", enterRoom1},
    {"room 2", enterRoom2},
    {"room 3", enterRoom3},
    {"room 4", enterRoom4},
    {"room 5", enterRoom5},
    {"room 6", enterRoom6},
    {"room 7", enterRoom7},
    {"room 8", enterRoom8},
    {"room 9", enterRoom9},
    {"room 10", enterRoom10},
    {"room final", enterFinalRoom},
});
static_assert(kRoomEntries.size() == kRoomCount);

}  // namespace

Transfer runTransfer(Game& g, Transfer transfer) {
    switch (transfer.kind) {
        case TransferKind::EnterRoom: {
            const RoomEntry& entry = kRoomEntries[static_cast<std::size_t>(transfer.room) - 1];
            g.con.trace(entry.traceName);
            return entry.enter(g);
        }
        case TransferKind::Death:
            return deathSequence(g);
        case TransferKind::ShaftDeath:
            return shaftDeathSequence(g);
        case TransferKind::Title:
            return titleScreen(g);
        case TransferKind::Win:
            return winSequence(g);
        case TransferKind::Quit:
            return Transfer::quit();
    }
    return Transfer::quit();
}

void runTransfers(Game& g, Transfer first) {
    Transfer next = first;
    while (next.kind != TransferKind::Quit && !g.con.stopped()) next = runTransfer(g, next);
}

void runGame(Console& con) {
    Game g(con);
    con.openScreen();
    runIntroSequence(g);
    runTransfers(g, Transfer::title());
}

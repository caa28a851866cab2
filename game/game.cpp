/*
 * Drives the program as a loop of transfers: each room, screen or sequence returns the transfer
 * that says what runs next, and the loop starts it only after that return.
 */
#include "game/game.h"

#include "game/flow/screens.h"
#include "game/rooms/rooms.h"

Transfer runTransfer(Game& g, Transfer transfer) {
    switch (transfer.kind) {
        case TransferKind::EnterRoom: {
            const Room& room = roomOf(transfer.room);
            g.con.trace(room.traceName);
            return room.enter(g);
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

// Both conditions are tested before the first transfer too, so a console stopped during the intro
// never gets to the title.
void runTransfers(Game& g, Transfer first) {
    Transfer next = first;
    while (next.kind != TransferKind::Quit && !g.con.stopped()) next = runTransfer(g, next);
}

void runGame(Console& con, Language language) {
    Game g(con, language);
    con.openScreen();
    runIntroSequence(g);
    runTransfers(g, Transfer::title());
}

#pragma once

// What the program reads keys for at the moment, so that a game pad, which has no letters,
// can type the keys that mean something there. Keys from a keyboard are the same in every one.
enum class KeyContext {
    Room,         // the figure walks, jumps and flips levers
    Title,        // the title menu: arrows up and down, choose
    AnyKey,       // a page that waits for any key
    Line,         // a line is typed, ended by Enter (the replay question)
    ContinueKey,  // one key goes on, every other is dropped (the win screen's "0")
};

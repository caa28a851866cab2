#pragma once

#include <optional>

// Where the window system has a wait of its own that is cheaper than SDL's: Waits up to
// `timeoutMs` for the window's input and says whether some came; nullopt where SDL's own wait
// is the one to use. SDL 2's wait on Windows arms a periodic timer for every wait and takes
// its messages; the system's wait for input ends at the deadline alone.
std::optional<bool> waitForSystemInput(int timeoutMs);

// Takes what the window system and SDL's other sources (pads joining, their buttons) have for
// the program, as SDL_PumpEvents does. Where the system's wait said that no input came since
// the last pump, the window's empty message queue is not looked at again: under wine each look
// is two round trips to its server.
void pumpSystemEvents();

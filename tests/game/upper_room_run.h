#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/engine/game_state.h"
#include "runner/headless_run.h"

// How a room of the upper cemetery is started: the figure's column and room 3's lever.
struct UpperStart {
    UpperStart(RoomId startRoom, int startCol, int leverDown = 0,
               std::function<void(Game&)> setUp = {})
        : room(startRoom),
          figureCol(startCol),
          room3LeverDown(leverDown),
          setup(std::move(setUp)) {}

    RoomId room;
    int figureCol;
    int room3LeverDown;
    std::function<void(Game&)> setup;  // anything else, before the room is entered
};

// A tone as the trace gives it.
struct TracedTone {
    int frequencyHz = 0;
    double durationTicks = 0.0;
    friend bool operator==(const TracedTone&, const TracedTone&) = default;
};

// What one room did until it gave up control, and what the game did after that.
struct UpperRun {
    HeadlessRun run;        // the whole run, the dispatcher's later transfers included
    Transfer next;          // what the room returned
    Framebuffer picture;    // the screen at that moment (what the funeral march plays over)
    GameProgress progress;  // the flags at that moment
    int figureRow = 0;
    int figureCol = 0;
    int room1EyesLeft = 0;
    int room1EyesRight = 0;

    bool traced(std::string_view line) const;
    // The tones the room itself sounded, in order.
    std::vector<TracedTone> roomTones() const;
    // How many pictures the room showed ("frame N" lines), its first one included.
    int roomFrames() const;
    // The tones sounded after the room gave up control (a fall, a march is a melody).
    std::vector<TracedTone> tonesAfterRoom() const;
};

// Starts the room with the figure placed, plays `keys` (as --keys) one per pass and lets the
// room idle for `settlePolls` polls. With `follow`, the transfer the room returns is run on by
// the dispatcher (a death sequence, the next room) until the run settles.
UpperRun runUpperRoom(const UpperStart& start, const std::string& keys, bool follow = false,
                      int settlePolls = 200);

// True if every pixel of cell (row, col) is the same in both pictures.
bool sameCell(const Framebuffer& a, const Framebuffer& b, int row, int col);
// How many pixels of cell (row, col) have `colour`.
int pixelsInCell(const Framebuffer& screen, int row, int col, int colour);
// How many pixels of the whole screen have `colour`.
int pixelsOnScreen(const Framebuffer& screen, int colour);

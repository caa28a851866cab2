#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/engine/game_state.h"
#include "services/framebuffer.h"

// How a room of the lower cemetery is started: the room, the figure's column and any flags.
struct LowerStart {
    RoomId room = RoomId::Room4;
    int figureCol = 2;
    std::function<void(Game&)> setup;  // flags and program state, after the figure is placed
};

// A tone as the trace gives it.
struct Tone {
    int frequencyHz = 0;
    double durationTicks = 0.0;
    friend bool operator==(const Tone&, const Tone&) = default;
};

// What a room did until it gave up control, and what the game did after that.
struct LowerRun {
    std::vector<std::string> trace;  // the whole run, the later transfers included
    Transfer next;                   // what the room returned; quit if it was still running
    Framebuffer picture;             // the screen when the room returned
    int pictureBackground = 0;
    std::optional<Framebuffer> atMark;  // the screen when the trace first reached the mark
    Framebuffer screen;                 // the screen when the run ended
    int background = 0;
    GameProgress progress;  // at the end of the run
    ProgramState program;
    int figureRow = 0;  // when the room returned
    int figureCol = 0;

    bool traced(std::string_view line) const;
    int count(std::string_view line) const;
    // Index of the first trace line equal to `line` at or after `from`, or -1.
    int indexOf(std::string_view line, int from = 0) const;
    // The tones in the trace from line `from` up to (not including) line `to` (-1: the end).
    std::vector<Tone> tones(int from = 0, int to = -1) const;
    // The "room ..." lines, in order.
    std::vector<std::string> rooms() const;
};

struct LowerRunOptions {
    std::string mark;     // a trace line at whose first appearance the screen is kept
    bool follow = false;  // run on what the room returns (death, the next room, ...)
    int settlePolls = 200;
};

// Keep the screen at the first trace line equal to `mark`.
LowerRunOptions keepScreenAt(std::string mark);
// Run on with what the room returns.
LowerRunOptions followOn();
// Stop at the first idle poll: the room as its entry drew it.
LowerRunOptions entryOnly();

// Starts the room with the figure placed on row 22, plays `keys` (as --keys, one per poll) and
// runs it headless until it gives up control or settles.
LowerRun runLowerRoom(const LowerStart& start, std::string_view keys,
                      const LowerRunOptions& options = {});

// How many pixels of cell (row, col) have `colour`.
int countInCell(const Framebuffer& screen, int row, int col, int colour);
// How many pixels in the box x1..x2, y1..y2 (inclusive) have `colour`.
int countInBox(const Framebuffer& screen, int x1, int y1, int x2, int y2, int colour);

/*
 * Runs one room headlessly from a prepared state and keeps what it left behind, so that tests can
 * check it. The room's transfer, screen, flags and figure position are copied as soon as it
 * returns, then a marker line goes into the trace, and only then may the dispatcher carry on. The
 * tone and frame queries split the trace at that marker, while the pixel helpers work on the
 * copied screens.
 */
#include "tests/game/upper_room_run.h"

#include <cstdlib>

#include "game/engine/room_framework.h"
#include "game/game.h"

namespace {

// Written by the helper between the room's own lines and what follows them.
constexpr std::string_view kRoomReturned = "-- room returned --";

// Collects tones from one side of the marker; without a marker the whole trace counts as the
// room's own. For "tone 50 0.5", strtol reads 50 from offset 5 and leaves rest at " 0.5", whose
// leading space strtod skips.
std::vector<TracedTone> tonesIn(const std::vector<std::string>& trace, bool afterMarker) {
    std::vector<TracedTone> tones;
    bool pastMarker = false;
    for (const auto& line : trace) {
        if (line == kRoomReturned) {
            pastMarker = true;
            continue;
        }
        if (pastMarker != afterMarker || !line.starts_with("tone ")) continue;
        const char* text = line.c_str() + 5;
        char* rest = nullptr;
        const long frequency = std::strtol(text, &rest, 10);
        tones.push_back({static_cast<int>(frequency), std::strtod(rest, nullptr)});
    }
    return tones;
}

}  // namespace

// Matches whole lines on both sides of the marker, so it also sees what followed the room.
bool UpperRun::traced(std::string_view line) const {
    for (const auto& traceLine : run.trace) {
        if (traceLine == line) return true;
    }
    return false;
}

int UpperRun::roomFrames() const {
    int frames = 0;
    for (const auto& line : run.trace) {
        if (line == kRoomReturned) break;
        if (line.starts_with("frame ")) ++frames;
    }
    return frames;
}

std::vector<TracedTone> UpperRun::roomTones() const {
    return tonesIn(run.trace, false);
}

std::vector<TracedTone> UpperRun::tonesAfterRoom() const {
    return tonesIn(run.trace, true);
}

UpperRun runUpperRoom(const UpperStart& start, const std::string& keys, bool follow,
                      int settlePolls) {
    UpperRun result;
    HeadlessRunSettings headless;
    headless.keys = keys;
    headless.settlePolls = settlePolls;
    headless.pollIntervalSeconds = kIdlePassSeconds;
    headless.traceFrames = true;
    result.run = runHeadless(
        [&](Console& con) {
            Game g(con);
            g.figureRow = 22;
            g.figureCol = start.figureCol;
            g.progress.room3LeverDown = static_cast<std::int16_t>(start.room3LeverDown);
            // Runs last, so it can override the placement and lever set above.
            if (start.setup) start.setup(g);
            result.next = runTransfer(g, Transfer::enterRoom(start.room));
            // Copied before following on, because later transfers draw on the same console.
            result.picture = con.screen();
            result.progress = g.progress;
            result.figureRow = g.figureRow;
            result.figureCol = g.figureCol;
            result.room1EyesLeft = g.room1EyesLeft;
            result.room1EyesRight = g.room1EyesRight;
            con.trace(kRoomReturned);
            if (follow) runTransfers(g, result.next);
        },
        headless);
    return result;
}

// Cells count from 1 and pixels from 0: row 22, column 15 covers y 294 to 307 and x 112 to 119.
bool sameCell(const Framebuffer& a, const Framebuffer& b, int row, int col) {
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x) {
            if (a.at(x, y) != b.at(x, y)) return false;
        }
    }
    return true;
}

int pixelsInCell(const Framebuffer& screen, int row, int col, int colour) {
    int count = 0;
    for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
        for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x) {
            if (screen.at(x, y) == colour) ++count;
        }
    }
    return count;
}

int pixelsOnScreen(const Framebuffer& screen, int colour) {
    int count = 0;
    for (const auto pixel : screen.pixels) {
        if (pixel == colour) ++count;
    }
    return count;
}

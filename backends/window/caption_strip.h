#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "services/framebuffer.h"

struct Cue;

// The caption strip below the picture: what the sounds mean and what the picture shows by
// colour alone, for a player who does not hear the sounds. The screen's texts are on the
// screen already and stay out of it. Its place in the window, the lines it shows and their
// pixels are worked out here, so every window shows it alike.

// A rectangle of a window's pixels.
struct WindowArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const WindowArea&, const WindowArea&) = default;
};

// The strip in the screen's own pixels: two lines of the 8 x 14 text font with room around
// them, a tenth of the picture's height, scaled as the picture is.
inline constexpr int kCaptionLines = 2;
inline constexpr int kCaptionStripRows = 35;
// The pixel rows of the strip where each line's cells begin.
inline constexpr std::array<int, kCaptionLines> kCaptionLineTop{3, 18};
// The colour indices of the strip: its ground (black), an older line, the newest.
inline constexpr int kCaptionGroundColour = 0;
inline constexpr int kCaptionOlderColour = 7;
inline constexpr int kCaptionNewestColour = 15;

// Where the picture (4:3, as large as fits) and the strip below it go in a window of
// `width` x `height`, the two centred together; without captions the strip is empty and the
// picture is where it always was.
struct WindowLayout {
    WindowArea picture;
    WindowArea strip;
};
WindowLayout windowLayout(int width, int height, bool captions);
// The height of the strip below a picture `pictureHeight` high.
int captionStripHeight(int pictureHeight);

// The lines the strip shows: each caption for at least kShownSeconds of the program's clock
// from when it came, and while its sound lasts, with kAfterSoundSeconds more; the newest at
// the bottom; a caption that comes again while shown moves to the bottom and starts its time
// anew. Times are the window's program clock (it stands in Pause and while rewinding).
class CaptionStrip {
  public:
    static constexpr double kShownSeconds = 3.0;
    static constexpr double kAfterSoundSeconds = 1.0;

    // A cue of the narration as it begins, or again as its sound lasts longer (its end moved
    // on); `nowSeconds` on the window's clock. True when the lines shown changed.
    bool add(const Cue& cue, double nowSeconds);
    // Drops the captions whose time is up; true when the lines shown changed.
    bool expire(double nowSeconds);
    // Drops every caption (a save is loaded, a rewind begins: what they said has not happened);
    // true when one was shown.
    bool clear();
    // When a caption's time is next up; infinity when none is shown.
    double nextChangeSeconds() const;
    // The lines from the top, CP437 codes; an empty one is "".
    std::array<std::string, kCaptionLines> lines() const;

  private:
    struct Line {
        std::string codes;           // CP437, what is shown
        double cueStartSeconds = 0;  // the cue's own start, to know it again when it grows
        double shownSeconds = 0;     // on the window's clock, when it came
        double untilSeconds = 0;
    };
    std::array<Line, kCaptionLines> lines_{};  // from the top; the newest is the last used
    int count_ = 0;
};

// Draws the strip for `lines` (from the top, CP437) into the first kCaptionStripRows rows of
// `strip`: each line centred in its cells, cut at 80, the newest brightest.
void drawCaptionStrip(const std::array<std::string, kCaptionLines>& lines, Framebuffer& strip);

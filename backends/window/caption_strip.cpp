#include "backends/window/caption_strip.h"

#include <algorithm>
#include <cstddef>

#include "services/codepage.h"
#include "services/font.h"
#include "services/narration.h"

int captionStripHeight(int pictureHeight) {
    // Rounded: a whole number of the picture's own rows at every whole scale (48 at 480).
    return (pictureHeight * kCaptionStripRows + kScreenHeight / 2) / kScreenHeight;
}

WindowLayout windowLayout(int width, int height, bool captions) {
    WindowLayout layout;
    if (width <= 0 || height <= 0) return layout;
    WindowArea& picture = layout.picture;
    if (!captions) {
        // The largest 4:3 picture, centred.
        picture = {0, 0, width, height};
        if (width * 3 > height * 4) {
            picture.width = height * 4 / 3;
        } else {
            picture.height = width * 3 / 4;
        }
        picture.x = (width - picture.width) / 2;
        picture.y = (height - picture.height) / 2;
        return layout;
    }
    // The largest picture whose strip still fits below it; as wide as the window when the
    // window's width is what limits it, as the picture alone would be.
    const int widest = width * 3 / 4;
    int pictureHeight = std::min(widest, height);
    while (pictureHeight > 0 && pictureHeight + captionStripHeight(pictureHeight) > height) {
        --pictureHeight;
    }
    const int stripHeight = captionStripHeight(pictureHeight);
    picture.height = pictureHeight;
    picture.width = pictureHeight == widest ? width : pictureHeight * 4 / 3;
    picture.x = (width - picture.width) / 2;
    picture.y = (height - pictureHeight - stripHeight) / 2;
    if (picture.empty()) return {};
    layout.strip = {picture.x, picture.y + pictureHeight, picture.width, stripHeight};
    return layout;
}

bool CaptionStrip::add(const Cue& cue, double nowSeconds) {
    // The screen shows its texts itself; the strip is for what it does not show.
    if (cue.kind == CueKind::Speech) return false;
    const std::string codes = utf8ToCp437(cue.text);
    const double lastsSeconds =
        std::max(kShownSeconds, cue.endSeconds - cue.startSeconds + kAfterSoundSeconds);
    const auto used = static_cast<std::size_t>(count_);
    // The cue again, its sound longer now: the newest line stays, for longer.
    if (count_ > 0) {
        Line& newest = lines_[used - 1];
        if (newest.codes == codes && newest.cueStartSeconds == cue.startSeconds) {
            newest.untilSeconds = std::max(newest.untilSeconds, newest.shownSeconds + lastsSeconds);
            return false;
        }
    }
    const Line line{codes, cue.startSeconds, nowSeconds, nowSeconds + lastsSeconds};
    // The same caption again: it is the newest and starts its time anew.
    for (std::size_t i = 0; i < used; ++i) {
        if (lines_[i].codes != codes) continue;
        const bool wasNewest = i + 1 == used;
        std::rotate(lines_.begin() + static_cast<std::ptrdiff_t>(i),
                    lines_.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                    lines_.begin() + static_cast<std::ptrdiff_t>(used));
        lines_[used - 1] = line;
        return !wasNewest;
    }
    if (count_ == kCaptionLines) {
        // The oldest makes room.
        std::rotate(lines_.begin(), lines_.begin() + 1, lines_.end());
        lines_.back() = line;
        return true;
    }
    lines_[used] = line;
    ++count_;
    return true;
}

bool CaptionStrip::expire(double nowSeconds) {
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        const Line& line = lines_[static_cast<std::size_t>(i)];
        if (line.untilSeconds > nowSeconds) lines_[static_cast<std::size_t>(kept++)] = line;
    }
    const bool changed = kept != count_;
    count_ = kept;
    return changed;
}

bool CaptionStrip::clear() {
    const bool any = count_ > 0;
    count_ = 0;
    return any;
}

double CaptionStrip::nextChangeSeconds() const {
    double next = std::numeric_limits<double>::infinity();
    for (int i = 0; i < count_; ++i) {
        next = std::min(next, lines_[static_cast<std::size_t>(i)].untilSeconds);
    }
    return next;
}

std::array<std::string, kCaptionLines> CaptionStrip::lines() const {
    // The newest at the bottom, an older one above it.
    std::array<std::string, kCaptionLines> shown;
    for (int i = 0; i < count_; ++i) {
        const int shownAt = kCaptionLines - count_ + i;
        shown[static_cast<std::size_t>(shownAt)] = lines_[static_cast<std::size_t>(i)].codes;
    }
    return shown;
}

void drawCaptionStrip(const std::array<std::string, kCaptionLines>& lines, Framebuffer& strip) {
    std::fill_n(strip.pixels.begin(), std::size_t{kScreenWidth} * kCaptionStripRows,
                static_cast<std::uint8_t>(kCaptionGroundColour));
    for (std::size_t line = 0; line < lines.size(); ++line) {
        const std::string_view codes =
            std::string_view(lines[line]).substr(0, std::size_t{kTextColumns});
        const int colour = line + 1 == lines.size() ? kCaptionNewestColour : kCaptionOlderColour;
        const int firstColumn = (kTextColumns - static_cast<int>(codes.size())) / 2;
        for (std::size_t i = 0; i < codes.size(); ++i) {
            const GlyphRows& glyph = glyphFor(static_cast<std::uint8_t>(codes[i]));
            const int left = (firstColumn + static_cast<int>(i)) * kCellWidth;
            for (int row = 0; row < kCellHeight; ++row) {
                const std::uint8_t bits = glyph[static_cast<std::size_t>(row)];
                for (int column = 0; column < kCellWidth; ++column) {
                    if ((bits & (0x80U >> column)) != 0) {
                        strip.set(left + column, kCaptionLineTop[line] + row, colour);
                    }
                }
            }
        }
    }
}

/*
 * Runs the phases of a rewind on the wall time passed in: begin() enters Rewinding, letGo()
 * Resuming, and countdownChange() does the rest. Its first call in Resuming starts the countdown,
 * and later calls bring it to Off. Nothing advances between calls; nextChangeSeconds() tells when
 * the next one matters. Digits are drawn on a copy, so the base picture stays whole.
 */
#include "backends/window/rewind_view.h"

#include <algorithm>
#include <limits>

#include "services/font.h"

namespace {

// Each pixel of the digit's glyph is a block of this many pixels across and down.
constexpr int kDigitScaleX = 6;
constexpr int kDigitScaleY = 4;
constexpr int kRimPixels = 6;
constexpr int kWhite = 15;
constexpr int kBlack = 0;

}  // namespace

void RewindView::begin(double wallSeconds) {
    phase_ = Phase::Rewinding;
    nextStepSeconds_ = wallSeconds;
}

// Due at 1.00 and asked at 1.01, the next step comes at 1.04; asked at 1.10, it comes at 1.10, a
// single step to catch up.
bool RewindView::stepDue(double wallSeconds) {
    if (phase_ != Phase::Rewinding || wallSeconds < nextStepSeconds_) return false;
    // The steps keep to their grid, but a late wake-up does not bring a burst of them.
    nextStepSeconds_ = std::max(nextStepSeconds_ + kStepSeconds, wallSeconds);
    return true;
}

void RewindView::startCountdown(double wallSeconds) {
    phase_ = Phase::Counting;
    countdownStartSeconds_ = wallSeconds;
    shownNumber_ = kCountdownFrom;
}

int RewindView::countdown(double wallSeconds) {
    if (phase_ != Phase::Counting) return 0;
    const double gone = wallSeconds - countdownStartSeconds_;
    if (gone >= kCountdownSeconds) {
        phase_ = Phase::Off;
        return 0;
    }
    // Each number lasts a third of a second: at 0.5 s the quotient 1.5 is cut to 1, which shows 2.
    shownNumber_ = kCountdownFrom - static_cast<int>(gone / (kCountdownSeconds / kCountdownFrom));
    return shownNumber_;
}

double RewindView::nextChangeSeconds() const {
    switch (phase_) {
        case Phase::Rewinding:
            return nextStepSeconds_;
        case Phase::Counting:
            // With 3 shown this is a third of a second after the start, with 1 shown the full
            // second. It goes by shownNumber_, so it moves on only after countdown() has run.
            return countdownStartSeconds_ +
                   (kCountdownFrom - shownNumber_ + 1) * (kCountdownSeconds / kCountdownFrom);
        default:
            return std::numeric_limits<double>::max();
    }
}

std::optional<RewindView::CountdownPicture> RewindView::countdownChange(const Framebuffer& shown,
                                                                        int background,
                                                                        double wallSeconds) {
    if (phase_ == Phase::Resuming) {
        countdownBase_ = shown;
        countdownBaseBackground_ = background;
        // 0 differs from the 3 the countdown starts with, so this same call already returns a
        // picture.
        countdownShown_ = 0;
        startCountdown(wallSeconds);
    }
    if (phase_ != Phase::Counting) return std::nullopt;
    const int number = countdown(wallSeconds);
    if (number == countdownShown_) return std::nullopt;
    countdownShown_ = number;
    // At 0 countdown() has set the phase to Off, so the bare base goes out once and later calls
    // return nothing.
    return CountdownPicture{number > 0 ? withCountdown(countdownBase_, number) : countdownBase_,
                            countdownBaseBackground_, number};
}

Framebuffer withCountdown(const Framebuffer& picture, int number) {
    Framebuffer shown = picture;
    const GlyphRows& glyph = glyphFor(static_cast<std::uint8_t>('0' + std::clamp(number, 0, 9)));
    const int width = 8 * kDigitScaleX;
    const int height = 14 * kDigitScaleY;
    const int left = (kScreenWidth - width) / 2;
    const int top = (kScreenHeight - height) / 2;
    for (int y = top - kRimPixels; y < top + height + kRimPixels; ++y) {
        for (int x = left - kRimPixels; x < left + width + kRimPixels; ++x) {
            const bool rim = y < top - kRimPixels + 2 || y >= top + height + kRimPixels - 2 ||
                             x < left - kRimPixels + 2 || x >= left + width + kRimPixels - 2;
            shown.set(x, y, rim ? kWhite : kBlack);
        }
    }
    // Bit 7 is the leftmost column; the glyph's 8 by 14 pixels become 48 by 56.
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 8; ++column) {
            if (((glyph[row] >> (7 - column)) & 1u) == 0) continue;
            for (int dy = 0; dy < kDigitScaleY; ++dy) {
                for (int dx = 0; dx < kDigitScaleX; ++dx) {
                    shown.set(left + column * kDigitScaleX + dx, top + row * kDigitScaleY + dy,
                              kWhite);
                }
            }
        }
    }
    return shown;
}

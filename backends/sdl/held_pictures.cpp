#include "backends/sdl/held_pictures.h"

void HeldPictures::hold(const Framebuffer& screen, int background, double dueSeconds,
                        double spacingSeconds) {
    while (count_ > 0 && at(count_ - 1).dueSeconds >= dueSeconds) --count_;
    // The last one kept stands shorter than the spacing after the one before it: this one,
    // due within the same spacing, takes its place (never the first: it is due soonest).
    const bool replacesLast =
        count_ == kMostKept ||
        (count_ >= 2 && dueSeconds - at(count_ - 2).dueSeconds < spacingSeconds);
    if (!replacesLast) ++count_;
    std::unique_ptr<Picture>& place = ring_[(first_ + count_ - 1) % kMostKept];
    if (!place) place = std::make_unique<Picture>();
    Picture& kept = *place;
    kept.screen = screen;
    kept.background = background;
    kept.dueSeconds = dueSeconds;
}

bool HeldPictures::takeDue(double nowSeconds, Framebuffer& screen, int& background,
                           double& dueSeconds) {
    std::size_t due = 0;
    while (due < count_ && at(due).dueSeconds <= nowSeconds) ++due;
    if (due == 0) return false;
    const Picture& latest = at(due - 1);
    screen = latest.screen;
    background = latest.background;
    dueSeconds = latest.dueSeconds;
    first_ = (first_ + due) % kMostKept;
    count_ -= due;
    return true;
}

std::optional<double> HeldPictures::nextDueSeconds() const {
    if (count_ == 0) return std::nullopt;
    return at(0).dueSeconds;
}

bool HeldPictures::yieldsFrame(double shownDueSeconds, double nowSeconds, double deadlineSeconds,
                               double refreshSeconds) const {
    if (count_ == 0) return false;
    const double longSeconds = kLongRefreshes * refreshSeconds;
    if (at(0).dueSeconds - shownDueSeconds >= longSeconds) return false;
    for (std::size_t i = 0; i < count_; ++i) {
        const double due = at(i).dueSeconds;
        if (due > nowSeconds + refreshSeconds) return false;
        // Nothing new is handed in before the wait ends: the last one stands till then.
        const double until = i + 1 < count_ ? at(i + 1).dueSeconds : deadlineSeconds;
        if (until - due >= longSeconds) return true;
    }
    return false;
}

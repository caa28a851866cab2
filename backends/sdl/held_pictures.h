#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "services/framebuffer.h"

// Pictures of passes that ran ahead of the clock, kept by the window until each is due, so
// the program goes on meanwhile and no picture is shown before its time. A display shows one
// picture a refresh at most: of the pictures handed in within `spacingSeconds` of each other
// only the latest is kept, so a long run of them (a walk played back, one step a pass) keeps
// a few pictures, spread over the time the passes ran ahead.
class HeldPictures {
  public:
    // More are never kept: the last one then takes each new picture's place.
    static constexpr std::size_t kMostKept = 6;

    // Keeps `screen` until `dueSeconds`. A kept picture due at or after it is dropped: the
    // program drew this one later, over it (its clock went back to take a key at once).
    void hold(const Framebuffer& screen, int background, double dueSeconds, double spacingSeconds);
    // Moves the latest picture due by `nowSeconds` into `screen`, `background` and `dueSeconds`,
    // dropping the ones due before it; false when none is due.
    bool takeDue(double nowSeconds, Framebuffer& screen, int& background, double& dueSeconds);
    // True when the picture about to be drawn, due at `shownDueSeconds`, is replaced within a
    // refresh by kept ones, and drawing it at `nowSeconds` would keep one of them that stands a
    // refresh or more (the last one till the program's wait ends at `deadlineSeconds`) from
    // its frame: the frame then waits for that one.
    bool yieldsFrame(double shownDueSeconds, double nowSeconds, double deadlineSeconds,
                     double refreshSeconds) const;
    // A picture standing this share of a refresh or more is one the window must show.
    static constexpr double kLongRefreshes = 0.75;

    // When the next kept picture is due, if one is kept.
    std::optional<double> nextDueSeconds() const;
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    // When the `i`th kept picture (from the soonest) is due.
    double dueSeconds(std::size_t i) const { return at(i).dueSeconds; }

  private:
    struct Picture {
        Framebuffer screen;
        int background = 0;
        double dueSeconds = 0.0;
    };
    Picture& at(std::size_t i) { return *ring_[(first_ + i) % kMostKept]; }
    const Picture& at(std::size_t i) const { return *ring_[(first_ + i) % kMostKept]; }

    // Each place is made when first taken: a window that seldom runs ahead keeps little.
    std::array<std::unique_ptr<Picture>, kMostKept> ring_;
    std::size_t first_ = 0;
    std::size_t count_ = 0;
};

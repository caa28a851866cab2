#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "services/framebuffer.h"

// The pictures of the last minute of play, for rewinding: each as the poll that showed it left
// the screen, so going on from one is a replay to that poll. The newest is kept whole, each
// older one as its difference to the next newer (two pixels a byte, runs of no difference
// counted), so a minute of play takes a few hundred kilobytes and a step back costs one pass
// over one picture, however long the session.
class RewindPictures {
  public:
    struct Limits {
        double spanSeconds = 60.0;        // how far back rewinding reaches, in play time
        double gapSeconds = 0.05;         // at most 20 pictures a second of play are kept
        std::size_t maxBytes = 4u << 20;  // the differences' memory, at most
    };
    RewindPictures() = default;
    explicit RewindPictures(Limits limits) : limits_(limits) {}

    // Offers the screen as poll `poll` left it, `seconds` into play; true when it was kept
    // (not within gapSeconds of the last one kept; a later offer may then keep it).
    bool offer(std::int64_t poll, const Framebuffer& screen, int background, double seconds);
    bool empty() const { return pictures_.empty(); }
    std::size_t count() const { return pictures_.size(); }
    // The memory the pictures take, in bytes.
    std::size_t storedBytes() const;

    // Rewinding: starts at the newest picture; each step goes one picture back, false when
    // there is none older. shown() is the picture it stands at.
    void beginRewind();
    bool stepBack();
    const Framebuffer& shown() const { return shown_; }
    int shownBackground() const { return pictures_[shownIndex_].background; }
    std::int64_t shownPoll() const { return pictures_[shownIndex_].poll; }
    // Play goes on from the picture shown: the newer ones are dropped.
    void resumeHere();
    void clear();

  private:
    struct Picture {
        std::int64_t poll = 0;
        int background = 0;
        double playSeconds = 0.0;
        // How this picture differs from the next newer one; empty for the newest.
        std::vector<std::uint8_t> olderDifference;
    };
    void dropOldest();

    Limits limits_;
    std::deque<Picture> pictures_;  // oldest first
    Framebuffer newest_{};
    Framebuffer shown_{};
    std::size_t shownIndex_ = 0;
    std::size_t differenceBytes_ = 0;
    // Play time runs on from offer to offer and never back, whatever clock a replay brings.
    double playSeconds_ = 0.0;
    std::optional<double> lastOfferSeconds_;
};

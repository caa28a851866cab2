/*
 * Keeps past screens for rewinding: the newest whole, each older one as its difference from the
 * next newer. offer adds at the back and drops from the front. beginRewind copies the newest
 * picture, stepBack turns that copy into older ones, and resumeHere makes it the newest again.
 * beginRewind has to come first, as it sets the picture and index the other two work on.
 */
#include "runner/rewind_pictures.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPairs = kScreenWidth * kScreenHeight / 2;

// Seven bits a byte, lowest first; the high bit says that more follow. 300 becomes 0xAC 0x02.
void putCount(std::vector<std::uint8_t>& out, std::size_t count) {
    while (count >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (count & 0x7F)));
        count >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(count));
}

// Moves `at` past the count, so the next reading starts right behind it.
std::size_t takeCount(const std::vector<std::uint8_t>& in, std::size_t& at) {
    std::size_t count = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = in[at++];
        count |= std::size_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) return count;
    }
}

// Two pixels' difference as one byte (the colours have four bits).
std::uint8_t pairDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t pair) {
    // The first pixel goes in the high half: colours 3, 5 against 1, 5 give 0x20. Zero means both
    // pixels match.
    return static_cast<std::uint8_t>(((a[2 * pair] ^ b[2 * pair]) & 15) << 4 |
                                     ((a[2 * pair + 1] ^ b[2 * pair + 1]) & 15));
}

// How `older` differs from `newer`: runs of pairs without a difference, each followed by a
// run of the differing pairs' bytes.
std::vector<std::uint8_t> difference(const Framebuffer& older, const Framebuffer& newer) {
    std::vector<std::uint8_t> out;
    const std::uint8_t* a = older.pixels.data();
    const std::uint8_t* b = newer.pixels.data();
    std::size_t pair = 0;
    while (pair < kPairs) {
        // The same pixels: skipped eight pairs at a time where they can be.
        std::size_t same = pair;
        while (same + 8 <= kPairs && std::memcmp(a + 2 * same, b + 2 * same, 16) == 0) same += 8;
        while (same < kPairs && pairDifference(a, b, same) == 0) ++same;
        // Equal pairs at the end are not written, so two equal pictures give an empty difference.
        if (same == kPairs) break;
        std::size_t differing = same;
        while (differing < kPairs && pairDifference(a, b, differing) != 0) ++differing;
        // The skip counts from the end of the last run. If only pairs 10 to 12 differ, the output
        // is 10, 3 and three bytes.
        putCount(out, same - pair);
        putCount(out, differing - same);
        for (std::size_t p = same; p < differing; ++p) out.push_back(pairDifference(a, b, p));
        pair = differing;
    }
    return out;
}

// XOR undoes itself, so `picture` must hold exactly the newer picture to become the older one.
void applyDifference(Framebuffer& picture, const std::vector<std::uint8_t>& diff) {
    std::uint8_t* pixels = picture.pixels.data();
    std::size_t at = 0;
    std::size_t pair = 0;
    while (at < diff.size()) {
        pair += takeCount(diff, at);
        const std::size_t count = takeCount(diff, at);
        for (std::size_t i = 0; i < count; ++i, ++pair) {
            const std::uint8_t byte = diff[at++];
            pixels[2 * pair] ^= static_cast<std::uint8_t>(byte >> 4);
            pixels[2 * pair + 1] ^= static_cast<std::uint8_t>(byte & 15);
        }
    }
}

}  // namespace

bool RewindPictures::offer(std::int64_t poll, const Framebuffer& screen, int background,
                           double seconds) {
    // Only forward steps of the clock count; the first offer after clear or resumeHere adds
    // nothing.
    if (lastOfferSeconds_) playSeconds_ += std::max(0.0, seconds - *lastOfferSeconds_);
    lastOfferSeconds_ = seconds;
    // Refused offers still add play time: with a gap of 1 second and offers every 0.4, the third
    // is kept.
    if (!pictures_.empty() && playSeconds_ - pictures_.back().playSeconds < limits_.gapSeconds) {
        return false;
    }
    if (!pictures_.empty()) {
        // Must come before newest_ is overwritten, which holds the previous picture's only full
        // copy.
        pictures_.back().olderDifference = difference(newest_, screen);
        // Counted by capacity, the memory really held; every removal subtracts the same measure.
        differenceBytes_ += pictures_.back().olderDifference.capacity();
    }
    newest_ = screen;
    pictures_.push_back({poll, background, playSeconds_, {}});
    // The newest picture stays even when a limit is exceeded.
    while (pictures_.size() > 1 &&
           (playSeconds_ - pictures_.front().playSeconds > limits_.spanSeconds ||
            differenceBytes_ > limits_.maxBytes)) {
        dropOldest();
    }
    return true;
}

// No other picture is rebuilt from the oldest, so it can go alone.
void RewindPictures::dropOldest() {
    differenceBytes_ -= pictures_.front().olderDifference.capacity();
    pictures_.pop_front();
}

std::size_t RewindPictures::storedBytes() const {
    return differenceBytes_ + pictures_.size() * sizeof(Picture) + 2 * sizeof(Framebuffer);
}

void RewindPictures::beginRewind() {
    shown_ = newest_;
    shownIndex_ = pictures_.empty() ? 0 : pictures_.size() - 1;
}

// At the oldest picture it returns false and leaves the shown one as it is.
bool RewindPictures::stepBack() {
    if (shownIndex_ == 0) return false;
    --shownIndex_;
    applyDifference(shown_, pictures_[shownIndex_].olderDifference);
    return true;
}

void RewindPictures::resumeHere() {
    if (pictures_.empty()) return;
    while (pictures_.size() > shownIndex_ + 1) {
        differenceBytes_ -= pictures_.back().olderDifference.capacity();
        pictures_.pop_back();
    }
    // This difference led back from a picture just dropped; the last entry has none until the next
    // offer.
    differenceBytes_ -= pictures_.back().olderDifference.capacity();
    pictures_.back().olderDifference = {};
    newest_ = shown_;
    // Play time returns to the shown picture's, so gap and span are measured from there.
    playSeconds_ = pictures_.back().playSeconds;
    // The replay that goes on from here brings a clock of its own.
    lastOfferSeconds_.reset();
}

// newest_ keeps its pixels, but the next offer replaces them before a difference is taken.
void RewindPictures::clear() {
    pictures_.clear();
    differenceBytes_ = 0;
    playSeconds_ = 0.0;
    lastOfferSeconds_.reset();
}

/*
 * Compares each offered picture, pixel by pixel, with the light last tracked for that pixel, and
 * refuses it when large-area reversals come too often. The palette is first turned into luminance
 * and redness; a first pass then marks turning pixels, the marked areas are weighed against the
 * turns of the past second, and a second pass updates the tracks only if the picture is admitted.
 * A refused picture therefore leaves the tracks describing what was last shown.
 */
#include "services/flash_guard.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr float kFlashDelta = 0.1F;
constexpr float kDarkBelow = 0.8F;
constexpr float kRedChange = 20.0F;
constexpr double kRedShare = 0.8;
constexpr double kWindowSeconds = 1.0;
// Three flashes are six turns; a seventh within the second starts a fourth flash.
constexpr std::size_t kMostTurns = 6;

double linear(int component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Stops at the first recent entry, so the times must be in ascending order and nowSeconds must not
// run backwards.
void forget(std::deque<double>& seconds, double nowSeconds) {
    while (!seconds.empty() && nowSeconds - seconds.front() >= kWindowSeconds) seconds.pop_front();
}

}  // namespace

ColourLight colourLight(Rgb colour) {
    const double r = linear(colour.r);
    const double g = linear(colour.g);
    const double b = linear(colour.b);
    ColourLight light{static_cast<float>(0.2126 * r + 0.7152 * g + 0.0722 * b), 0.0F};
    const int sum = colour.r + colour.g + colour.b;
    // The sum test keeps black from dividing by zero. Index 4 has a share of 170/170 = 1 and a
    // redness of about 129; index 12 has 255/425 = 0.6 and stays at 0.
    if (sum > 0 && colour.r / static_cast<double>(sum) >= kRedShare) {
        light.redness = static_cast<float>(std::max(0.0, (r - g - b) * 320.0));
    }
    return light;
}

FlashGuard::FlashGuard()
    : tracks_(std::size_t{kScreenWidth} * kScreenHeight),
      turns_(std::size_t{kScreenWidth} * kScreenHeight) {}

bool FlashGuard::admit(const Framebuffer& screen, int background, double nowSeconds) {
    // Rebuilt on each call because index 0 follows the background, so a background change alone
    // can turn pixels.
    std::array<ColourLight, 16> lights{};
    for (int c = 0; c < 16; ++c) lights[c] = colourLight(displayedColour(c, background));
    if (first_) {
        for (std::size_t i = 0; i < tracks_.size(); ++i) {
            const ColourLight& light = lights[screen.pixels[i] & 15];
            // Direction 0 matches neither 1 nor -1, so the first large enough change either way
            // counts as a turn.
            tracks_[i] = {light.luminance, 0, light.redness, 0};
        }
        first_ = false;
        return true;
    }
    long area = 0;
    long redArea = 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        const Track& t = tracks_[i];
        const ColourLight& light = lights[screen.pixels[i] & 15];
        std::uint8_t turn = 0;
        const float change = light.luminance - t.extreme;
        if (std::fabs(change) >= kFlashDelta && std::min(light.luminance, t.extreme) < kDarkBelow &&
            (change > 0 ? 1 : -1) != t.direction) {
            turn |= 1;
            ++area;
        }
        const float redChange = light.redness - t.redExtreme;
        if (std::fabs(redChange) > kRedChange && (redChange > 0 ? 1 : -1) != t.redDirection) {
            turn |= 2;
            ++redArea;
        }
        turns_[i] = turn;
    }
    forget(turnSeconds_, nowSeconds);
    forget(redTurnSeconds_, nowSeconds);
    const bool large = area >= kFlashAreaPixels;
    const bool largeRed = redArea >= kFlashAreaPixels;
    const bool tooMany = large && turnSeconds_.size() >= kMostTurns;
    const bool redFlash = largeRed && !redTurnSeconds_.empty();
    if (tooMany || redFlash) {
        retrySeconds_ = nowSeconds;
        // The oldest turn must expire to make room: with six turns from 0.0 to 0.5, a seventh
        // offered at 0.6 waits until 1.0.
        if (tooMany) retrySeconds_ = std::max(retrySeconds_, turnSeconds_.front() + kWindowSeconds);
        if (redFlash) {
            retrySeconds_ = std::max(retrySeconds_, redTurnSeconds_.back() + kWindowSeconds);
        }
        return false;
    }
    if (large) turnSeconds_.push_back(nowSeconds);
    if (largeRed) redTurnSeconds_.push_back(nowSeconds);
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        const ColourLight& light = lights[screen.pixels[i] & 15];
        // Without a turn, the extreme only moves further in its direction, so slow reversals add
        // up: from a peak of 0.5, 0.45 changes nothing, but 0.38 turns.
        if ((turns_[i] & 1) != 0) {
            t.direction = light.luminance > t.extreme ? 1 : -1;
            t.extreme = light.luminance;
        } else if ((t.direction > 0 && light.luminance > t.extreme) ||
                   (t.direction < 0 && light.luminance < t.extreme)) {
            t.extreme = light.luminance;
        }
        if ((turns_[i] & 2) != 0) {
            t.redDirection = light.redness > t.redExtreme ? 1 : -1;
            t.redExtreme = light.redness;
        } else if ((t.redDirection > 0 && light.redness > t.redExtreme) ||
                   (t.redDirection < 0 && light.redness < t.redExtreme)) {
            t.redExtreme = light.redness;
        }
    }
    return true;
}

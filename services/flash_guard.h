#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "services/framebuffer.h"

// Reduced flashes: holds back a picture that would flash. A flash is a pair of opposing
// changes of relative luminance of at least 0.1 whose darker side is below 0.8, or a pair of
// changes into and out of saturated red (as WCAG 2.3.1 counts them). A picture whose changes
// cover at least kFlashAreaPixels is held while it would make more than three flashes within
// a second, or a red flash; it is shown once the second has passed, so the program's events
// and their timing stay, only the picture waits. The area counts the whole picture, which is
// stricter than WCAG's quarter of a 10 degree field (a ninth of a picture that fills the
// screen), so pictures that pass here pass there.
class FlashGuard {
  public:
    // A quarter of a ninth of the picture.
    static constexpr long kFlashAreaPixels = long{kScreenWidth} * kScreenHeight / 36;

    FlashGuard();
    // True, and the picture counted as shown, when showing it now keeps under the threshold.
    bool admit(const Framebuffer& screen, int background, double nowSeconds);
    // After admit refused a picture: when it may be offered again.
    double retrySeconds() const { return retrySeconds_; }

  private:
    struct Track {
        float extreme = 0;
        std::int8_t direction = 0;
        float redExtreme = 0;
        std::int8_t redDirection = 0;
    };
    std::vector<Track> tracks_;
    std::vector<std::uint8_t> turns_;  // scratch: which pixels turn, 1 luminance, 2 red
    bool first_ = true;
    double retrySeconds_ = 0.0;
    std::deque<double> turnSeconds_;     // shown pictures that turned a large area
    std::deque<double> redTurnSeconds_;  // the same, into or out of red
};

// The relative luminance and redness of a palette colour, as WCAG measures them.
struct ColourLight {
    float luminance;
    float redness;  // (R - G - B) * 320 of linear components while saturated red, else 0
};
ColourLight colourLight(Rgb colour);

#pragma once

#include "services/framebuffer.h"

// How the window shows a rewind: while the rewind key is held, a picture further back every
// kStepSeconds; let go, the program goes on from the picture shown once the replay to it is
// done and a countdown of kCountdownSeconds has shown 3, 2, 1, so the player is ready. The
// program's clock stands meanwhile. Times are the window's wall clock.
class RewindView {
  public:
    enum class Phase {
        Off,
        Rewinding,  // the key is held: stepping back
        Resuming,   // let go: the program replays to the picture shown
        Counting,   // the countdown before play goes on
    };
    static constexpr double kStepSeconds = 0.04;  // 25 pictures a second
    static constexpr double kCountdownSeconds = 1.0;
    static constexpr int kCountdownFrom = 3;

    Phase phase() const { return phase_; }
    bool holding() const { return phase_ != Phase::Off; }
    void begin(double wallSeconds);
    // True when the next step back is due; it is then counted as taken.
    bool stepDue(double wallSeconds);
    void letGo() { phase_ = Phase::Resuming; }
    void startCountdown(double wallSeconds);
    // The number the countdown shows now (3, 2, 1); 0 once it is over, and the phase Off.
    int countdown(double wallSeconds);
    // When the picture next changes (a step, the countdown's next number); a huge value when
    // nothing is timed.
    double nextChangeSeconds() const;

  private:
    Phase phase_ = Phase::Off;
    double nextStepSeconds_ = 0.0;
    double countdownStartSeconds_ = 0.0;
    int shownNumber_ = kCountdownFrom;
};

// `picture` with the countdown's `number` drawn large in its middle, on a black square with a
// white rim, so it shows on every picture of the game.
Framebuffer withCountdown(const Framebuffer& picture, int number);

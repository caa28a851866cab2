#pragma once

#include <optional>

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
    // When the picture next changes (a step, the countdown's next number); a huge value when
    // nothing is timed.
    double nextChangeSeconds() const;

    // What the window shows while resuming or counting, when it changes.
    struct CountdownPicture {
        Framebuffer picture;  // the one play goes on from, with the number on it while counting
        int background = 0;
        int number = 0;  // 3, 2, 1; 0 once the countdown is over
    };
    // At each of the window's waits while resuming or counting. The first (the replay to the
    // picture is done: this is the program's first wait after it) starts the countdown on
    // `shown`, the picture on the screen then; from there on, the picture to show whenever the
    // number changes. Once it is over, holding() is false and play goes on.
    std::optional<CountdownPicture> countdownChange(const Framebuffer& shown, int background,
                                                    double wallSeconds);

  private:
    void startCountdown(double wallSeconds);
    // The number the countdown shows now (3, 2, 1); 0 once it is over, and the phase Off.
    int countdown(double wallSeconds);

    Phase phase_ = Phase::Off;
    double nextStepSeconds_ = 0.0;
    double countdownStartSeconds_ = 0.0;
    int shownNumber_ = kCountdownFrom;
    Framebuffer countdownBase_{};  // the picture play goes on from, under the countdown
    int countdownBaseBackground_ = 0;
    int countdownShown_ = 0;
};

// `picture` with the countdown's `number` drawn large in its middle, on a black square with a
// white rim, so it shows on every picture of the game.
Framebuffer withCountdown(const Framebuffer& picture, int number);

#pragma once

#include <ctime>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "backends/window/window_backend.h"
#include "backends/window/window_title.h"

// What the window does with its own keys, whatever draws it: Pause and the clock it holds,
// volume and mute, the screenshot's name and what it says, the title's messages and the
// reports of changed settings. The backend hands in the key presses and the wall clock (its own
// seconds since it started, running on through a pause) and does what is asked of its platform:
// the fullscreen switch, the speaker, the picture file, the title text.

// What the window does for one of its own keys; the program never sees these keys.
enum class WindowAction {
    ToggleFullscreen,
    SaveScreenshot,
    Suspend,
    ToggleMute,
    VolumeDown,
    VolumeUp,
    SaveGame,     // F2: the run so far into the saves folder
    BeginRewind,  // F3 held: back through the last minute's pictures
    LoadGame,     // F4: the newest save
};

// The window's action for a press of the key SDL names `keyName` ("F11", "Return",
// "Keypad Enter", "Pause"), with Alt held or not; nothing when the key is the program's.
std::optional<WindowAction> windowActionOfKey(std::string_view keyName, bool altHeld);

// The window's keys and what they do, in the order the help lists them.
std::span<const KeyHelp> windowControlsHelp();

// The slowest the game runs, in percent of its speed.
inline constexpr int kSlowestSpeedPercent = 50;

// The volume keys move the volume in these steps, between 0 and 100 percent.
inline constexpr int kVolumeStepPercent = 10;
inline constexpr int kFullVolumePercent = 100;

// `percent` moved by `steps` volume steps (negative: quieter), on the grid of steps and
// within 0 to 100.
int steppedVolume(int percent, int steps);

// The factor on the speaker's samples for `percent`: the square of the fraction, since the
// ear hears loudness about so, and 1 at full volume.
float volumeGain(int percent);

// "morvax-2026-12-22-193005.png" for a screenshot taken at local time `when`; `copy` 2, 3, ...
// adds "-2", "-3", ... for a second one in the same second.
std::string screenshotFileName(std::string_view programName, const std::tm& when, int copy = 1);

// What the backend must do of its platform after an action, once the controls did their part.
enum class WindowRequest {
    None,
    ToggleFullscreen,  // switch, then call fullscreenChanged
    SaveScreenshot,    // save the picture, then call screenshotSaved
    ApplyPause,        // hold or release the speaker as paused() says
    ApplySound,        // set the speaker's gain to speakerGain(), then call soundApplied
    SaveGame,          // write a save (WindowOptions::saves), then call showMessage
    LoadGame,          // load the newest save, then call showMessage
    BeginRewind,       // hold the clock and step back while the rewind key is held
    EndRewind,         // go on from the picture shown, after a countdown
};

class WindowControls {
  public:
    explicit WindowControls(const WindowOptions& options);

    const std::string& programName() const { return programName_; }

    // --- Pause: the program's clock stands while paused, and no wait returns.
    bool paused() const { return paused_; }
    // The program's clock at the wall clock's `wallSeconds` (slower at a speed below 100 %).
    double programSeconds(double wallSeconds) const;
    // The program's speed, 0.5 to 1: the program's seconds a wall second makes.
    double speed() const { return speed_; }
    int speedPercent() const { return speedPercent_; }
    // From `wallSeconds` on at `percent` (50 to 100): the program's clock goes on from where
    // it stands, at the new pace.
    void setSpeed(int percent, double wallSeconds);
    // A key press that is not a window key, while paused, is swallowed (true): the first that
    // is neither a modifier alone nor a repeat ends the pause, as the old PC's Pause did. Not
    // paused, it is the program's (false).
    bool swallowsKey(bool modifierOnly, bool repeat, double wallSeconds);

    // --- The window's keys.
    // Does the controls' part of `action` and says what the platform must do.
    WindowRequest act(WindowAction action, double wallSeconds);

    // --- Sound.
    bool muted() const { return state_.mute; }
    int volumePercent() const { return state_.volumePercent; }
    // The factor on the speaker's samples: 0 while muted.
    float speakerGain() const;
    // The speaker took the sound after ApplySound; `available` false when there is no device.
    void soundApplied(bool available, double wallSeconds);

    // --- Rewinding: the program's clock stands from the rewind key's press until play goes
    // on after the countdown, as during a pause.
    void holdClock(bool hold, double wallSeconds);
    bool clockHeld() const { return clockHeld_; }

    // --- Fullscreen and size, as the platform reports them.
    // The window opened at this size (when not fullscreen); nothing is reported.
    void opened(int windowedWidth, int windowedHeight);
    // The user switched fullscreen `on` or off: the title says "fullscreen" or "window".
    void fullscreenChanged(bool on, int windowedWidth, int windowedHeight, double wallSeconds);
    // The window was resized: its size is taken as the user's once it stood kSizeSettleSeconds.
    void windowResized(double wallSeconds);
    bool sizeCheckDue(double wallSeconds) const;
    // The size the window has now, when sizeCheckDue: reported if the user changed it.
    void sizeSettled(bool fullscreen, int windowedWidth, int windowedHeight);
    static constexpr double kSizeSettleSeconds = 0.5;

    // --- Screenshots.
    // The name of a screenshot taken now, at local time `when`; see screenshotFileName.
    std::string screenshotName(const std::tm& when, int copy) const {
        return screenshotFileName(programName_, when, copy);
    }
    // The screenshot went to `path`, or not, for `problem`; said on stderr and in the title.
    // `home` shortens a path in the home folder to "~/...".
    void screenshotSaved(const std::string& path, const std::string& problem,
                         const std::string& home, double wallSeconds);

    // --- Messages.
    // Shows `message` in the title for WindowTitle::kMessageSeconds (a setting read badly, say).
    void showMessage(std::string message, double wallSeconds);
    // The title, when it reads differently from what was last handed out; nothing otherwise.
    // Cheap to call at every wake-up.
    std::optional<std::string> changedTitle(double wallSeconds);
    // When the title next changes by itself (a message runs out); a huge value when never.
    double nextTitleChangeSeconds(double wallSeconds) const;

  private:
    void report(WindowSetting what);
    void changeVolume(int steps, double wallSeconds);
    void toggleMute(double wallSeconds);

    std::string programName_;
    WindowTitle title_;
    std::optional<std::string> shownTitle_;
    bool titleStale_ = false;       // a key may have changed the title
    double titleDueSeconds_ = 0.0;  // when it changes by itself next
    WindowState state_;
    std::function<void(WindowSetting, const WindowState&)> onChange_;
    bool soundTurnedOn_ = false;  // the last ApplySound came from turning the sound on
    bool paused_ = false;
    bool clockHeld_ = false;
    double pausedAtSeconds_ = 0.0;  // the program's clock while paused
    double heldSeconds_ = 0.0;      // the wall time of all pauses, kept off the program's clock
    int speedPercent_ = 100;
    double speed_ = 1.0;
    bool sizeCheckPending_ = false;
    double sizeCheckSeconds_ = 0.0;
};

/*
 * Turns the window's own keys into changes of pause, volume, mute and title messages, and tells
 * the caller what its platform must still do. A key name is looked up in one table, which also
 * supplies the help; act then updates the state and returns a WindowRequest. Some requests are
 * answered afterwards, through soundApplied, fullscreenChanged, screenshotSaved or showMessage.
 * Pause and the rewind's hold share one frozen clock value; otherwise the program's time is worked
 * out from the wall time, an offset and the speed. Title changes wait behind a stale flag until
 * changedTitle is polled.
 */
#include "backends/window/window_controls.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace {

// A key, by SDL's name for it, with Alt held or not.
struct KeyChord {
    std::string_view keyName;
    // False means Alt does not matter, not that it must be up: Alt+F8 still mutes.
    bool withAlt = false;
};

// One action of the window, the keys that do it and how the help lists them. The old PC's
// classic keyboard read never delivered F11 and F12, and its BIOS kept Pause to itself: it
// held the machine until the next key. The game uses none of the function keys.
struct WindowKey {
    WindowAction action;
    KeyHelp help;
    // Unused places keep an empty keyName, which the lookup skips.
    std::array<KeyChord, 3> chords;
};

// Row order is the help's order, and the lookup takes the first row that matches, so a chord
// belongs in one row only.
constexpr std::array kWindowKeys{
    WindowKey{WindowAction::ToggleFullscreen,
              {"F11, Alt+Enter", "fullscreen on and off",
               "fullscreen on and off (the mouse pointer is hidden over the fullscreen picture)"},
              {{{"F11", false}, {"Return", true}, {"Keypad Enter", true}}}},
    WindowKey{WindowAction::SaveScreenshot,
              {"F12", "save a screenshot into the pictures folder",
               "saves a screenshot of the screen, `morvax-2026-12-22-193005.png`, into the "
               "pictures folder"},
              {{{"F12", false}}}},
    WindowKey{WindowAction::Suspend,
              {"Pause", "hold everything; any other key goes on",
               "holds everything, as the old PC's Pause key did: clock, tones and the program "
               "stand still and the title says \"paused\"; any other key goes on and is not "
               "passed on"},
              {{{"Pause", false}}}},
    WindowKey{WindowAction::ToggleMute,
              {"F8", "sound off and on", "sound off and on"},
              {{{"F8", false}}}},
    WindowKey{WindowAction::VolumeDown,
              {"F9", "quieter", "quieter, in steps of 10 %"},
              {{{"F9", false}}}},
    WindowKey{
        WindowAction::VolumeUp, {"F10", "louder", "louder, in steps of 10 %"}, {{{"F10", false}}}},
    WindowKey{WindowAction::SaveGame,
              {"F2", "save the game here",
               "saves the game where it stands, into the saves folder (the game; the notice has "
               "no saves)"},
              {{{"F2", false}}}},
    WindowKey{WindowAction::BeginRewind,
              {"F3 (hold)", "rewind the last minute; let go to play on from there",
               "held, rewinds: the pictures of the last minute go back; let go, and after a "
               "countdown of 3, 2, 1 the game goes on from the picture shown"},
              {{{"F3", false}}}},
    WindowKey{WindowAction::LoadGame,
              {"F4", "load the newest save",
               "loads the newest save; the game it replaces is kept first as a save of its own"},
              {{{"F4", false}}}},
};

// Built at compile time into static storage, so the span windowControlsHelp returns stays valid
// for the whole run.
constexpr auto kWindowKeysHelp = [] {
    std::array<KeyHelp, kWindowKeys.size()> help{};
    for (std::size_t i = 0; i < kWindowKeys.size(); ++i) help[i] = kWindowKeys[i].help;
    return help;
}();

// "~/Pictures/x.png" for a path in the home folder, for a short title.
std::string shortPath(const std::string& path, const std::string& home) {
    // The added "/" keeps a neighbour folder out: with home "/home/ann", "/home/anna/x.png" stays
    // whole, while "/home/ann/x.png" becomes "~/x.png". An empty home shortens nothing.
    if (!home.empty() && path.starts_with(home + "/")) return "~" + path.substr(home.size());
    return path;
}

}  // namespace

std::optional<WindowAction> windowActionOfKey(std::string_view keyName, bool altHeld) {
    for (const WindowKey& entry : kWindowKeys) {
        for (const KeyChord& chord : entry.chords) {
            // Return matches only with Alt held; plain Return falls through to nullopt and so
            // stays the program's key.
            if (!chord.keyName.empty() && chord.keyName == keyName && (!chord.withAlt || altHeld)) {
                return entry.action;
            }
        }
    }
    return std::nullopt;
}

std::span<const KeyHelp> windowControlsHelp() {
    return kWindowKeysHelp;
}

bool savesKeyHelp(const KeyHelp& help) {
    for (const WindowKey& entry : kWindowKeys) {
        // Rows are told apart by their keys text alone, so that text must stay unique in the
        // table.
        if (entry.help.keys != help.keys) continue;
        return entry.action == WindowAction::SaveGame ||
               entry.action == WindowAction::BeginRewind || entry.action == WindowAction::LoadGame;
    }
    return false;
}

// Adding half a step before the integer division rounds to the nearest step: 47 gives 52 / 10 * 10
// = 50, and one step up makes 60. The second clamp stops at the ends, so 100 and one step up stays
// 100.
int steppedVolume(int percent, int steps) {
    // Back on the grid first, so a volume from elsewhere (a settings file) steps evenly.
    const int onGrid = (std::clamp(percent, 0, kFullVolumePercent) + kVolumeStepPercent / 2) /
                       kVolumeStepPercent * kVolumeStepPercent;
    return std::clamp(onGrid + steps * kVolumeStepPercent, 0, kFullVolumePercent);
}

// 50 percent gives 0.5 * 0.5 = 0.25; values out of range are clamped first, so the gain stays
// within 0 to 1.
float volumeGain(int percent) {
    const float fraction =
        static_cast<float>(std::clamp(percent, 0, kFullVolumePercent)) / kFullVolumePercent;
    return fraction * fraction;
}

std::string screenshotFileName(std::string_view programName, const std::tm& when, int copy) {
    char stamp[96];
    std::snprintf(stamp, sizeof stamp, "-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    std::string name = std::string(programName) + stamp;
    if (copy > 1) name += "-" + std::to_string(copy);
    return name + ".png";
}

// shownTitle_ starts as the plain title, so changedTitle hands nothing out until the text differs
// from it. speed_ is computed from the clamped speedPercent_, which must therefore stay declared
// before it.
WindowControls::WindowControls(const WindowOptions& options)
    : programName_(options.programName),
      title_(options.title),
      shownTitle_(options.title),
      state_(options.state),
      onChange_(options.onChange),
      speedPercent_(std::clamp(options.speedPercent, kSlowestSpeedPercent, 100)),
      speed_(speedPercent_ / 100.0) {
    state_.volumePercent = std::clamp(state_.volumePercent, 0, kFullVolumePercent);
    if (!options.startMessage.empty()) showMessage(options.startMessage, 0.0);
}

// With 20 s held and speed 0.5, wall second 100 is program second (100 - 20) * 0.5 = 40.
double WindowControls::programSeconds(double wallSeconds) const {
    return paused_ || clockHeld_ ? pausedAtSeconds_ : (wallSeconds - heldSeconds_) * speed_;
}

void WindowControls::setSpeed(int percent, double wallSeconds) {
    // Must be read before speed_ changes, or the clock would jump by the ratio of the two speeds.
    const double programNow = programSeconds(wallSeconds);
    speedPercent_ = std::clamp(percent, kSlowestSpeedPercent, 100);
    speed_ = speedPercent_ / 100.0;
    // Paused or held, the clock stands at pausedAtSeconds_ and goes on from there at the new
    // pace when released.
    if (!paused_ && !clockHeld_) heldSeconds_ = wallSeconds - programNow / speed_;
}

void WindowControls::holdClock(bool hold, double wallSeconds) {
    if (hold == clockHeld_) return;
    // The pause has already frozen pausedAtSeconds_, so only the flag changes. The clock runs
    // again once both flags are off, and whichever ends last sets the offset.
    if (paused_) {
        clockHeld_ = hold;
        return;
    }
    if (hold) {
        // Taken before clockHeld_ is set; afterwards programSeconds would return the old frozen
        // value.
        pausedAtSeconds_ = programSeconds(wallSeconds);
    } else {
        heldSeconds_ = wallSeconds - pausedAtSeconds_ / speed_;
    }
    clockHeld_ = hold;
}

// The key that ends the pause also returns true, so a caller learns of the release by comparing
// paused() before and after.
bool WindowControls::swallowsKey(bool modifierOnly, bool repeat, double wallSeconds) {
    if (!paused_) return false;
    // Modifiers never end a pause, so Alt+Tab away leaves it held.
    if (!modifierOnly && !repeat) {
        // Moves the offset so that the clock resumes at its frozen value: frozen at 40 with speed
        // 0.5, a release at wall 130 gives 130 - 80 = 50, and (130 - 50) * 0.5 is 40.
        heldSeconds_ = wallSeconds - pausedAtSeconds_ / speed_;
        paused_ = false;
        title_.setPaused(false);
        titleStale_ = true;
    }
    return true;
}

WindowRequest WindowControls::act(WindowAction action, double wallSeconds) {
    titleStale_ = true;
    switch (action) {
        case WindowAction::ToggleFullscreen:
            return WindowRequest::ToggleFullscreen;
        case WindowAction::SaveScreenshot:
            return WindowRequest::SaveScreenshot;
        case WindowAction::Suspend:
            if (paused_) {
                heldSeconds_ = wallSeconds - pausedAtSeconds_ / speed_;
            } else {
                // Read before paused_ flips. If a rewind already holds the clock, this returns the
                // frozen value unchanged, so the two holds can overlap in either order.
                pausedAtSeconds_ = programSeconds(wallSeconds);
            }
            paused_ = !paused_;
            title_.setPaused(paused_);
            return WindowRequest::ApplyPause;
        case WindowAction::ToggleMute:
            toggleMute(wallSeconds);
            return WindowRequest::ApplySound;
        case WindowAction::VolumeDown:
            changeVolume(-1, wallSeconds);
            return WindowRequest::ApplySound;
        case WindowAction::VolumeUp:
            changeVolume(+1, wallSeconds);
            return WindowRequest::ApplySound;
        case WindowAction::SaveGame:
            return WindowRequest::SaveGame;
        case WindowAction::BeginRewind:
            return WindowRequest::BeginRewind;
        case WindowAction::LoadGame:
            return WindowRequest::LoadGame;
    }
    return WindowRequest::None;
}

float WindowControls::speakerGain() const {
    return state_.mute ? 0.0f : volumeGain(state_.volumePercent);
}

void WindowControls::toggleMute(double wallSeconds) {
    state_.mute = !state_.mute;
    // Remembered for soundApplied, which can then replace the "sound on" message if there turns
    // out to be no device.
    soundTurnedOn_ = !state_.mute;
    title_.showMessage(state_.mute
                           ? "sound off"
                           : "sound on, volume " + std::to_string(state_.volumePercent) + " %",
                       wallSeconds);
    report(WindowSetting::Mute);
}

void WindowControls::changeVolume(int steps, double wallSeconds) {
    // Stepped before unmuting, so the message and the report from toggleMute already carry the new
    // volume.
    state_.volumePercent = steppedVolume(state_.volumePercent, steps);
    // Turning the volume is meant to be heard.
    if (state_.mute) toggleMute(wallSeconds);
    // Clears what toggleMute may just have set, so soundApplied leaves the volume message
    // standing. The report follows even when the volume was already at its limit.
    soundTurnedOn_ = false;
    report(WindowSetting::Volume);
    title_.showMessage("volume " + std::to_string(state_.volumePercent) + " %", wallSeconds);
}

void WindowControls::soundApplied(bool available, double wallSeconds) {
    if (soundTurnedOn_ && !available) {
        title_.showMessage("no audio device", wallSeconds);
        titleStale_ = true;
    }
    soundTurnedOn_ = false;
}

// This size is the baseline sizeSettled compares with, so the opening size itself does not count
// as a change by the user.
void WindowControls::opened(int windowedWidth, int windowedHeight) {
    state_.width = windowedWidth;
    state_.height = windowedHeight;
}

void WindowControls::fullscreenChanged(bool on, int windowedWidth, int windowedHeight,
                                       double wallSeconds) {
    state_.fullscreen = on;
    title_.showMessage(on ? "fullscreen" : "window", wallSeconds);
    titleStale_ = true;
    if (!onChange_) return;
    // The sizes go into a copy only; state_ keeps its last settled size, so sizeSettled can still
    // notice and report a difference.
    WindowState now = state_;
    now.width = windowedWidth;
    now.height = windowedHeight;
    onChange_(WindowSetting::Fullscreen, now);
}

void WindowControls::windowResized(double wallSeconds) {
    sizeCheckPending_ = true;
    // Each further resize pushes the check back, so dragging an edge gives one report at the end
    // instead of one per step.
    sizeCheckSeconds_ = wallSeconds + kSizeSettleSeconds;
}

bool WindowControls::sizeCheckDue(double wallSeconds) const {
    return sizeCheckPending_ && wallSeconds >= sizeCheckSeconds_;
}

void WindowControls::sizeSettled(bool fullscreen, int windowedWidth, int windowedHeight) {
    // Cleared before the early returns, or sizeCheckDue would stay true after a check that reports
    // nothing.
    sizeCheckPending_ = false;
    // Fullscreen sizes are the display's, not the window's.
    if (fullscreen) return;
    if (windowedWidth == state_.width && windowedHeight == state_.height) return;
    state_.width = windowedWidth;
    state_.height = windowedHeight;
    report(WindowSetting::Size);
}

void WindowControls::screenshotSaved(const std::string& path, const std::string& problem,
                                     const std::string& home, double wallSeconds) {
    // An empty problem means success; path is used only then.
    if (problem.empty()) {
        std::fprintf(stderr, "%s: screenshot %s\n", programName_.c_str(), path.c_str());
        title_.showMessage("screenshot " + shortPath(path, home), wallSeconds);
    } else {
        std::fprintf(stderr, "%s: no screenshot: %s\n", programName_.c_str(), problem.c_str());
        title_.showMessage("no screenshot: " + problem, wallSeconds);
    }
    titleStale_ = true;
}

void WindowControls::showMessage(std::string message, double wallSeconds) {
    title_.showMessage(std::move(message), wallSeconds);
    titleStale_ = true;
}

std::optional<std::string> WindowControls::changedTitle(double wallSeconds) {
    // Skips building the text unless something marked the title stale or its next timed change is
    // due.
    if (!titleStale_ && wallSeconds < titleDueSeconds_) return std::nullopt;
    titleStale_ = false;
    titleDueSeconds_ = title_.nextChangeSeconds(wallSeconds);
    std::string text = title_.text(wallSeconds);
    // Stale only means the text may differ: act sets the flag for every action, even one that
    // leaves the title as it was.
    if (text == shownTitle_) return std::nullopt;
    shownTitle_ = text;
    return text;
}

double WindowControls::nextTitleChangeSeconds(double wallSeconds) const {
    return title_.nextChangeSeconds(wallSeconds);
}

void WindowControls::report(WindowSetting what) {
    // Callers update state_ first, since the callback receives it whole, with what naming the part
    // that changed.
    if (onChange_) onChange_(what, state_);
}

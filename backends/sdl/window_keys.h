#pragma once

#include <SDL.h>

#include <optional>

// What the window does for one of its own keys; the program never sees these keys.
enum class WindowAction {
    ToggleFullscreen,
    SaveScreenshot,
    Suspend,
    ToggleMute,
    VolumeDown,
    VolumeUp,
};

// The window's action for a key press with `modifiers` held, if the key is one of its own.
std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers);

// The volume keys move the volume in these steps, between 0 and 100 percent.
inline constexpr int kVolumeStepPercent = 10;
inline constexpr int kFullVolumePercent = 100;

// `percent` moved by `steps` volume steps (negative: quieter), on the grid of steps and
// within 0 to 100.
int steppedVolume(int percent, int steps);

// The factor on the speaker's samples for `percent`: the square of the fraction, since the
// ear hears loudness about so, and 1 at full volume.
float volumeGain(int percent);

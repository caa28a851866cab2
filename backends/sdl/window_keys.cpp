#include "backends/sdl/window_keys.h"

#include <algorithm>
#include <array>

#include "backends/window/window_backend.h"

namespace {

// A key, with Alt held or not.
struct KeyChord {
    SDL_Keycode key = SDLK_UNKNOWN;
    bool withAlt = false;
};

// One action of the window, the keys that do it and how the help lists them. The old PC's
// classic keyboard read never delivered F11 and F12, and its BIOS kept Pause to itself: it
// held the machine until the next key. The game uses none of the function keys.
struct WindowKey {
    WindowAction action;
    KeyHelp help;
    std::array<KeyChord, 3> chords;
};

constexpr std::array kWindowKeys{
    WindowKey{WindowAction::ToggleFullscreen,
              {"F11, Alt+Enter", "fullscreen on and off"},
              {{{SDLK_F11, false}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true}}}},
    WindowKey{WindowAction::SaveScreenshot,
              {"F12", "save a screenshot into the pictures folder"},
              {{{SDLK_F12, false}}}},
    WindowKey{WindowAction::Suspend,
              {"Pause", "hold everything; any other key goes on"},
              {{{SDLK_PAUSE, false}}}},
    WindowKey{WindowAction::ToggleMute, {"F8", "sound off and on"}, {{{SDLK_F8, false}}}},
    WindowKey{WindowAction::VolumeDown, {"F9", "quieter"}, {{{SDLK_F9, false}}}},
    WindowKey{WindowAction::VolumeUp, {"F10", "louder"}, {{{SDLK_F10, false}}}},
};

constexpr auto kWindowKeysHelp = [] {
    std::array<KeyHelp, kWindowKeys.size()> help{};
    for (std::size_t i = 0; i < kWindowKeys.size(); ++i) help[i] = kWindowKeys[i].help;
    return help;
}();

}  // namespace

std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    for (const WindowKey& entry : kWindowKeys) {
        for (const KeyChord& chord : entry.chords) {
            if (chord.key != SDLK_UNKNOWN && chord.key == key && (!chord.withAlt || alt)) {
                return entry.action;
            }
        }
    }
    return std::nullopt;
}

std::span<const KeyHelp> windowKeysHelp() {
    return kWindowKeysHelp;
}

int steppedVolume(int percent, int steps) {
    // Back on the grid first, so a volume from elsewhere (a settings file) steps evenly.
    const int onGrid = (std::clamp(percent, 0, kFullVolumePercent) + kVolumeStepPercent / 2) /
                       kVolumeStepPercent * kVolumeStepPercent;
    return std::clamp(onGrid + steps * kVolumeStepPercent, 0, kFullVolumePercent);
}

float volumeGain(int percent) {
    const float fraction =
        static_cast<float>(std::clamp(percent, 0, kFullVolumePercent)) / kFullVolumePercent;
    return fraction * fraction;
}

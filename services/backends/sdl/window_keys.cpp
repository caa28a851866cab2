#include "services/backends/sdl/window_keys.h"

#include <array>

#include "services/backends/window_backend.h"

namespace {

// A key, with Alt held or not.
struct KeyChord {
    SDL_Keycode key = SDLK_UNKNOWN;
    bool withAlt = false;
};

// One action of the window, the keys that do it and how the help lists them. The old PC's
// classic keyboard read never delivered F11 and F12, so a program of its time never used them.
struct WindowKey {
    WindowAction action;
    KeyHelp help;
    std::array<KeyChord, 3> chords;
};

constexpr std::array kWindowKeys{
    WindowKey{WindowAction::ToggleFullscreen,
              {"F11, Alt+Enter", "fullscreen on and off"},
              {{{SDLK_F11, false}, {SDLK_RETURN, true}, {SDLK_KP_ENTER, true}}}},
    WindowKey{WindowAction::SaveScreenshot, {"F12", "save a screenshot"}, {{{SDLK_F12, false}}}},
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

/*
 * Turns SDL key codes and events into window actions, key texts and key presses, looking keys up
 * by SDL's name for them.
 */
#include "backends/sdl/window_keys.h"

#include "backends/window/pc_keys.h"

std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers) {
    return windowActionOfKey(SDL_GetKeyName(key), (modifiers & KMOD_ALT) != 0);
}

std::optional<std::string> keyTextOf(SDL_Keycode key) {
    if (const std::optional<std::string_view> text = pcKeyTextOfSdlName(SDL_GetKeyName(key))) {
        return std::string(*text);
    }
    return std::nullopt;
}

bool modifierKey(SDL_Keycode key) {
    // The left and right Ctrl, Shift, Alt and GUI keys have consecutive codes in SDL 2, so one
    // range covers them; the lock keys and Mode lie outside it.
    return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_CAPSLOCK ||
           key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK || key == SDLK_MODE;
}

KeyPress keyPressOf(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    return {event.keysym.scancode,
            SDL_GetKeyName(key),
            keyTextOf(key),
            event.repeat != 0,
            (event.keysym.mod & KMOD_ALT) != 0,
            modifierKey(key)};
}

std::span<const KeyHelp> windowKeysHelp() {
    return windowControlsHelp();
}

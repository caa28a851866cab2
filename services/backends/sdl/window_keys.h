#pragma once

#include <SDL.h>

#include <optional>

// What the window does for one of its own keys; the program never sees these keys.
enum class WindowAction {
    ToggleFullscreen,
    SaveScreenshot,
};

// The window's action for a key press with `modifiers` held, if the key is one of its own.
std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers);

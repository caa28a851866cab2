#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "backends/window/window_controls.h"
#include "backends/window/window_input.h"

// The window's action for a key press with `modifiers` held, if the key is one of its own.
std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers);

// The key text of a key press that has no typed character of its own, if the program sees it.
std::optional<std::string> keyTextOf(SDL_Keycode key);

// Keys that only change other keys.
bool modifierKey(SDL_Keycode key);

// A key press as the window's input takes it: the key by its scan code and SDL's name, the old
// PC's key text if it has one (a character comes after it as text input), Alt held or not.
KeyPress keyPressOf(const SDL_KeyboardEvent& event);

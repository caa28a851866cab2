#pragma once

#include <SDL.h>

#include <optional>
#include <string>
#include <string_view>

#include "backends/window/window_controls.h"
#include "services/key_queue.h"

// The window's action for a key press with `modifiers` held, if the key is one of its own.
std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers);

// The key text of a key press that has no typed character of its own, if the program sees it.
std::optional<std::string> keyTextOf(SDL_Keycode key);

// Queues the key texts of what the user typed (SDL's text input, in UTF-8): each character as
// its byte in code page 437, as the program reads it. Control characters, which come as key
// presses too, and characters the code page lacks give nothing. Returns the last key queued
// ("" none), which a held key repeats.
std::string typeText(std::string_view utf8, KeyQueue& keys);

// Keys that only change other keys.
bool modifierKey(SDL_Keycode key);

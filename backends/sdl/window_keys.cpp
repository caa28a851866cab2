/*
 * Sorts SDL key events into window actions, key texts and plain modifiers, and queues typed text
 * as code page 437 bytes.
 */
#include "backends/sdl/window_keys.h"

#include <cstdint>

#include "backends/window/pc_keys.h"
#include "services/codepage.h"

std::optional<WindowAction> windowActionOf(SDL_Keycode key, Uint16 modifiers) {
    return windowActionOfKey(SDL_GetKeyName(key), (modifiers & KMOD_ALT) != 0);
}

std::optional<std::string> keyTextOf(SDL_Keycode key) {
    if (const std::optional<std::string_view> text = pcKeyTextOfSdlName(SDL_GetKeyName(key))) {
        return std::string(*text);
    }
    return std::nullopt;
}

std::string typeText(std::string_view utf8, KeyQueue& keys) {
    std::string last;
    for (std::size_t pos = 0; pos < utf8.size();) {
        // The loop has no step of its own: decodeUtf8 has to move pos forward, past undecodable
        // bytes too, or it would not end.
        const std::optional<char32_t> codePoint = decodeUtf8(utf8, pos);
        // Control characters come as key presses (Enter, Tab, ...), never twice.
        if (!codePoint || *codePoint < 0x20 || *codePoint == 0x7F) continue;
        if (const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint)) {
            last = std::string(1, static_cast<char>(*code));
            keys.push(last);
        }
    }
    return last;
}

bool modifierKey(SDL_Keycode key) {
    // SDL numbers the left and right Ctrl, Shift, Alt and GUI keys in one run, so a range covers
    // them; the lock keys and Mode lie outside it.
    return (key >= SDLK_LCTRL && key <= SDLK_RGUI) || key == SDLK_CAPSLOCK ||
           key == SDLK_NUMLOCKCLEAR || key == SDLK_SCROLLLOCK || key == SDLK_MODE;
}

std::span<const KeyHelp> windowKeysHelp() {
    return windowControlsHelp();
}

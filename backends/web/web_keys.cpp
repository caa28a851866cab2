#include "backends/web/web_keys.h"

#include <array>
#include <cstdint>

#include "services/codepage.h"

namespace {

struct NamedKey {
    std::string_view domKey;
    std::string_view text;
};

// Keys without a character of their own: Enter, Backspace and Escape are control codes; the
// rest are "\0" and their BIOS scan code, as the window gives them.
constexpr std::array kNamedKeys{
    NamedKey{"Enter", "\r"},
    NamedKey{"Backspace", "\x08"},
    NamedKey{"Escape", "\x1b"},
    NamedKey{"ArrowUp", std::string_view("\0\x48", 2)},
    NamedKey{"ArrowDown", std::string_view("\0\x50", 2)},
    NamedKey{"ArrowLeft", std::string_view("\0\x4B", 2)},
    NamedKey{"ArrowRight", std::string_view("\0\x4D", 2)},
    NamedKey{"Home", std::string_view("\0\x47", 2)},
    NamedKey{"End", std::string_view("\0\x4F", 2)},
    NamedKey{"PageUp", std::string_view("\0\x49", 2)},
    NamedKey{"PageDown", std::string_view("\0\x51", 2)},
    NamedKey{"Insert", std::string_view("\0\x52", 2)},
    NamedKey{"Delete", std::string_view("\0\x53", 2)},
    NamedKey{"F1", std::string_view("\0\x3B", 2)},
    NamedKey{"F2", std::string_view("\0\x3C", 2)},
    NamedKey{"F3", std::string_view("\0\x3D", 2)},
    NamedKey{"F4", std::string_view("\0\x3E", 2)},
    NamedKey{"F5", std::string_view("\0\x3F", 2)},
    NamedKey{"F6", std::string_view("\0\x40", 2)},
    NamedKey{"F7", std::string_view("\0\x41", 2)},
    NamedKey{"F8", std::string_view("\0\x42", 2)},
    NamedKey{"F9", std::string_view("\0\x43", 2)},
    NamedKey{"F10", std::string_view("\0\x44", 2)},
};

}  // namespace

std::optional<std::string> keyTextOfDomKey(std::string_view domKey) {
    for (const NamedKey& named : kNamedKeys) {
        if (named.domKey == domKey) return std::string(named.text);
    }
    // A typed character is one code point; named keys ("Shift", "Dead", ...) are longer words.
    std::size_t pos = 0;
    const std::optional<char32_t> codePoint = decodeUtf8(domKey, pos);
    if (!codePoint || pos != domKey.size() || *codePoint < 0x20 || *codePoint == 0x7F) {
        return std::nullopt;
    }
    const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint);
    if (!code) return std::nullopt;
    return std::string(1, static_cast<char>(*code));
}

#include "backends/web/web_keys.h"

#include <cstdint>

#include "backends/window/pc_keys.h"
#include "services/codepage.h"

std::optional<std::string> keyTextOfDomKey(std::string_view domKey) {
    if (const std::optional<std::string_view> named = pcKeyTextOfDomName(domKey)) {
        return std::string(*named);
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

#include "backends/web/web_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

// The page's key names give the window's key texts; what the window would not deliver, the page
// does not either.
TEST(WebKeys, PageKeysBecomeTheWindowsKeyTexts) {
    struct Case {
        std::string_view domKey;
        std::optional<std::string_view> text;
    };
    const Case cases[] = {
        {"p", "p"},
        {"P", "P"},
        {" ", " "},
        {"0", "0"},
        {"-", "-"},
        {"ä", "\x84"},  // code page 437, as the program reads it
        {"Ä", "\x8E"},
        {"ß", "\xE1"},
        {"Ω", "\xEA"},
        {"Enter", "\r"},
        {"Backspace", "\x08"},
        {"Escape", "\x1b"},
        {"ArrowLeft", "\0\x4B"sv},
        {"ArrowDown", "\0\x50"sv},
        {"Delete", "\0\x53"sv},
        {"F1", "\0\x3B"sv},
        {"F10", "\0\x44"sv},
        {"F11", std::nullopt},  // the page's fullscreen key
        {"F12", std::nullopt},  // the browser's
        {"Tab", std::nullopt},  // moves the page's focus
        {"Shift", std::nullopt},
        {"Dead", std::nullopt},
        {"Unidentified", std::nullopt},
        {"€", std::nullopt},  // not in code page 437
        {"ab", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.domKey));
        const std::optional<std::string> text = keyTextOfDomKey(c.domKey);
        ASSERT_EQ(text.has_value(), c.text.has_value());
        if (text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}

}  // namespace

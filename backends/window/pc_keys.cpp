#include "backends/window/pc_keys.h"

#include <array>

#include "services/codepage.h"

namespace {

using namespace std::string_view_literals;

// F11 and F12 never reached a program through the classic keyboard read; F8 to F10 and Pause
// are the window's own keys before this table is asked.
constexpr std::array kPcKeys{
    PcKey{"Return", "Enter", "\r"},
    PcKey{"Keypad Enter", "", "\r"},  // the page sees "Enter" for both
    PcKey{"Backspace", "Backspace", "\x08"},
    PcKey{"Escape", "Escape", "\x1b"},
    PcKey{"Tab", "", "\t"},  // in the page it moves the focus
    PcKey{"Up", "ArrowUp", "\0\x48"sv},
    PcKey{"Down", "ArrowDown", "\0\x50"sv},
    PcKey{"Left", "ArrowLeft", "\0\x4B"sv},
    PcKey{"Right", "ArrowRight", "\0\x4D"sv},
    PcKey{"Home", "Home", "\0\x47"sv},
    PcKey{"End", "End", "\0\x4F"sv},
    PcKey{"PageUp", "PageUp", "\0\x49"sv},
    PcKey{"PageDown", "PageDown", "\0\x51"sv},
    PcKey{"Insert", "Insert", "\0\x52"sv},
    PcKey{"Delete", "Delete", "\0\x53"sv},
    PcKey{"F1", "F1", "\0\x3B"sv},
    PcKey{"F2", "F2", "\0\x3C"sv},
    PcKey{"F3", "F3", "\0\x3D"sv},
    PcKey{"F4", "F4", "\0\x3E"sv},
    PcKey{"F5", "F5", "\0\x3F"sv},
    PcKey{"F6", "F6", "\0\x40"sv},
    PcKey{"F7", "F7", "\0\x41"sv},
    PcKey{"F8", "F8", "\0\x42"sv},
    PcKey{"F9", "F9", "\0\x43"sv},
    PcKey{"F10", "F10", "\0\x44"sv},
};

}  // namespace

std::span<const PcKey> pcKeys() {
    return kPcKeys;
}

std::optional<std::string_view> pcKeyTextOfSdlName(std::string_view sdlName) {
    for (const PcKey& key : kPcKeys) {
        if (key.sdlName == sdlName) return key.text;
    }
    return std::nullopt;
}

std::optional<std::string> sdlNameOfDomKey(std::string_view domName) {
    if (domName.empty()) return std::nullopt;
    for (const PcKey& key : kPcKeys) {
        if (key.domName == domName) return std::string(key.sdlName);
    }
    // The window keys the table leaves to the window, named alike in both.
    for (const std::string_view same : {"F11", "F12", "Pause"}) {
        if (domName == same) return std::string(same);
    }
    if (domName == " ") return std::string("Space");
    // A character names its key; SDL writes a letter in upper case. Other names ("Shift",
    // "Dead") are no key of ours.
    const auto first = static_cast<unsigned char>(domName.front());
    if (domName.size() == 1 && first > 0x20 && first < 0x7F) {
        return std::string(1, first >= 'a' && first <= 'z' ? static_cast<char>(first - 'a' + 'A')
                                                           : static_cast<char>(first));
    }
    std::size_t end = 0;
    if (first >= 0x80 && decodeUtf8(domName, end) && end == domName.size()) {
        return std::string(domName);  // one character beyond ASCII ("ä")
    }
    return std::nullopt;
}

std::optional<std::string_view> pcKeyTextOfDomName(std::string_view domName) {
    if (domName.empty()) return std::nullopt;
    for (const PcKey& key : kPcKeys) {
        if (key.domName == domName) return key.text;
    }
    return std::nullopt;
}

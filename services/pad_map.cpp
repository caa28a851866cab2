/*
 * Turns a pad button into the key texts a keyboard player would type, chosen by what the program
 * is reading. padPress settles Back first, then branches on the context. Only the room branch uses
 * the caller's PadState, so the same object must be passed from press to press.
 */
#include "services/pad_map.h"

namespace {

PadPress typing(std::string key, bool repeats) {
    return PadPress{{std::move(key)}, repeats, false};
}

// Fifteen backspaces, the answer and Enter make 17 separate key texts; the order matters, as the
// line must be empty before the answer.
PadPress answering(char answer) {
    PadPress press;
    press.keys.assign(kPadLineClearKeys, std::string("\x08"));
    press.keys.emplace_back(1, answer);
    press.keys.emplace_back("\r");
    return press;
}

// South only reads the direction: after Left it types "a", as the left shoulder does; before any
// walking, "q".
PadPress inRoom(PadButton button, PadState& state) {
    switch (button) {
        case PadButton::Left:
            state.lastWalkedRight = false;
            return typing("o", true);
        case PadButton::Right:
            state.lastWalkedRight = true;
            return typing("p", true);
        case PadButton::LeftShoulder:
            return typing("a", true);
        case PadButton::RightShoulder:
            return typing("q", true);
        case PadButton::South:
            return typing(state.lastWalkedRight ? "q" : "a", true);
        case PadButton::West:
            return typing(" ", false);
        default:
            return {};
    }
}

PadPress inTitle(PadButton button) {
    switch (button) {
        case PadButton::Up:
            return typing(",", true);
        case PadButton::Down:
            return typing(".", true);
        case PadButton::South:
        case PadButton::Start:
            return typing("-", false);
        default:
            return {};
    }
}

}  // namespace

// Back is tested before the context, so it pauses everywhere and types nothing.
PadPress padPress(PadButton button, KeyContext context, PadState& state, Language language) {
    if (button == PadButton::Back) return PadPress{{}, false, true};
    switch (context) {
        case KeyContext::Room:
            return inRoom(button, state);
        case KeyContext::Title:
            return inTitle(button);
        case KeyContext::AnyKey:
            // Enter: no key of a room or the title, should it be read there after all.
            return typing("\r", false);
        case KeyContext::Line:
            if (button == PadButton::South) {
                return answering(language == Language::English ? 'y' : 'j');
            }
            if (button == PadButton::East) return answering('n');
            return {};
        case KeyContext::ContinueKey:
            return typing("0", false);
    }
    // A context without a case above neither types nor pauses.
    return {};
}

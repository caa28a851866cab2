/*
 * Turns the page's text events into calls on WindowInput and hands back the request those calls
 * return. Keys and actions pass through without being remembered, while a pad arrives as its
 * complete state and is compared with the state kept for that pad, so that only differing buttons
 * are passed on. Text that cannot be read ends in WindowRequest::None and leaves the input and the
 * kept pad state as they were. The button table sets both the meaning of each bit and how many
 * bits are looked at.
 */
#include "backends/web/page_input.h"

#include <array>
#include <optional>

#include "backends/web/web_keys.h"
#include "platform/text_values.h"

std::optional<PageActionEvent> pageActionOf(std::string_view name) {
    if (name == "mute") return PageActionEvent{PageAction::ToggleMute};
    if (name == "screenshot") return PageActionEvent{PageAction::Screenshot};
    if (name == "hide") return PageActionEvent{PageAction::Hide};
    if (name == "show") return PageActionEvent{PageAction::Show};
    if (name == "walk toggle")
        return PageActionEvent{.action = PageAction::SetWalk, .toggle = true};
    if (name == "walk hold") return PageActionEvent{.action = PageAction::SetWalk, .toggle = false};
    // The prefix ends in a blank, so "volume 70" leaves "70" to parse, and a bare "volume" falls
    // through to the end.
    constexpr std::string_view kVolume = "volume ";
    if (name.starts_with(kVolume)) {
        const std::optional<int> percent =
            parseNumber(name.substr(kVolume.size()), 0, kFullVolumePercent);
        if (!percent) return std::nullopt;
        return PageActionEvent{PageAction::SetVolume, *percent};
    }
    constexpr std::string_view kSpeed = "speed ";
    if (name.starts_with(kSpeed)) {
        const std::optional<int> percent =
            parseNumber(name.substr(kSpeed.size()), kSlowestSpeedPercent, 100);
        if (!percent) return std::nullopt;
        return PageActionEvent{PageAction::SetSpeed, *percent};
    }
    return std::nullopt;
}

namespace {

// The standard gamepad's buttons by index (the W3C Gamepad API's standard layout).
constexpr std::array kPadBits{
    PadButton::South,        PadButton::East,          PadButton::West,  PadButton::North,
    PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::Other, PadButton::Other,
    PadButton::Back,         PadButton::Start,         PadButton::Other, PadButton::Other,
    PadButton::Up,           PadButton::Down,          PadButton::Left,  PadButton::Right,
    PadButton::Other,        PadButton::Other,         PadButton::Other, PadButton::Other,
};
// Also the width of the button mask in PageEvents::handle: 20 entries now, and 1u shifted by this
// count needs it to stay below the width of unsigned.
constexpr int kButtonBits = static_cast<int>(kPadBits.size());

}  // namespace

// Cuts the text at single blanks: "4096 0 -500" gives "4096", "0" and "-500". Once no blank is
// left the text becomes empty, so further rounds take empty parts. Anything remaining after the
// third part, such as a fourth number, makes the whole state malformed.
std::optional<PagePadState> padStateOf(std::string_view text) {
    std::array<std::string_view, 3> parts{};
    for (std::string_view& part : parts) {
        const std::size_t blank = text.find(' ');
        part = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    if (!text.empty()) return std::nullopt;
    const std::optional<unsigned> buttons = parseNumber<unsigned>(parts[0]);
    const std::optional<int> x = parseNumber(parts[1], -kStickFullWay, kStickFullWay);
    const std::optional<int> y = parseNumber(parts[2], -kStickFullWay, kStickFullWay);
    if (!buttons || !x || !y) return std::nullopt;
    return PagePadState{*buttons, *x, *y};
}

// Index 12 gives Up; -1 or 20 lies outside the table and gives Other.
PadButton padButtonOfStandardIndex(int index) {
    if (index < 0 || index >= kButtonBits) return PadButton::Other;
    return kPadBits[static_cast<std::size_t>(index)];
}

WindowRequest PageEvents::handle(WindowInput& input, const PageEvent& event, double wallSeconds,
                                 KeyQueue& keys) {
    switch (event.kind) {
        case PageEventKind::KeyDown: {
            // The page's id goes along with the press because the release below is passed on by id
            // alone, without a name.
            const KeyPress press{event.id,
                                 sdlKeyNameOfDomKey(event.name, event.code),
                                 keyTextOfDomKey(event.name),
                                 event.repeat,
                                 false,
                                 domModifierKey(event.name)};
            return input.keyDown(press, wallSeconds, keys);
        }
        case PageEventKind::KeyUp:
            return input.keyUp(event.id, wallSeconds);
        case PageEventKind::Action: {
            const std::optional<PageActionEvent> page = pageActionOf(event.name);
            if (!page) return WindowRequest::None;
            switch (page->action) {
                case PageAction::ToggleMute:
                    return input.act(WindowAction::ToggleMute, wallSeconds);
                case PageAction::SetVolume:
                    return input.setVolume(page->percent, wallSeconds);
                case PageAction::Screenshot:
                    return input.act(WindowAction::SaveScreenshot, wallSeconds);
                case PageAction::Hide:
                    return input.hidden(wallSeconds);
                case PageAction::Show:
                    return input.shown(wallSeconds);
                case PageAction::SetWalk:
                    input.setWalkToggle(page->toggle);
                    return WindowRequest::None;
                case PageAction::SetSpeed:
                    input.setSpeed(page->percent, wallSeconds);
                    return WindowRequest::None;
            }
            return WindowRequest::None;
        }
        // The one case that goes on below the switch; the others return from within it.
        case PageEventKind::Pad:
            break;
    }
    const std::optional<PagePadState> state = padStateOf(event.name);
    // The id is checked before it indexes padButtons_. A malformed state returns here too, so the
    // next good one is compared with the last good one.
    if (!state || event.id < 0 || event.id >= kMostPads) return WindowRequest::None;
    // The page reads each pad's state; the window takes the changes as presses and releases.
    WindowRequest request = WindowRequest::None;
    // One pad event can lead to many calls but returns a single request: the last that is not
    // None, so a later None does not wipe out an earlier request.
    const auto keep = [&request](WindowRequest r) {
        if (r != WindowRequest::None) request = r;
    };
    unsigned& before = padButtons_[static_cast<std::size_t>(event.id)];
    // Drops bits beyond the table, so the kept state holds only bits the loop can compare.
    const unsigned buttons = state->buttons & ((1u << kButtonBits) - 1);
    for (int bit = 0; bit < kButtonBits; ++bit) {
        const unsigned mask = 1u << bit;
        const bool down = (buttons & mask) != 0;
        // Only a changed bit goes further: from 0 to 4096 passes Up as pressed once, the same
        // state again passes nothing, and back to 0 passes its release.
        if (down == ((before & mask) != 0)) continue;
        keep(input.padButton(event.id, kPadBits[static_cast<std::size_t>(bit)], down, wallSeconds,
                             keys));
    }
    // Stored after the loop, which still needs the old bits for comparison; `before` is a
    // reference, so this writes padButtons_.
    before = buttons;
    // Unlike the buttons, both axes are passed on with each valid state, changed or not. The cast
    // comes before the division, so -500 becomes -0.5 where whole numbers would give 0.
    keep(input.padAxis(event.id, PadAxis::X, static_cast<double>(state->stickX) / kStickFullWay,
                       wallSeconds, keys));
    keep(input.padAxis(event.id, PadAxis::Y, static_cast<double>(state->stickY) / kStickFullWay,
                       wallSeconds, keys));
    return request;
}

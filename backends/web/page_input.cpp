#include "backends/web/page_input.h"

#include <array>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "backends/web/web_keys.h"

std::optional<PageActionEvent> pageActionOf(std::string_view name) {
    if (name == "mute") return PageActionEvent{PageAction::ToggleMute};
    if (name == "screenshot") return PageActionEvent{PageAction::Screenshot};
    if (name == "hide") return PageActionEvent{PageAction::Hide};
    if (name == "show") return PageActionEvent{PageAction::Show};
    constexpr std::string_view kVolume = "volume ";
    if (name.starts_with(kVolume)) {
        const std::string_view digits = name.substr(kVolume.size());
        int percent = -1;
        const auto [end, fault] =
            std::from_chars(digits.data(), digits.data() + digits.size(), percent);
        if (fault != std::errc() || end != digits.data() + digits.size() || percent < 0 ||
            percent > kFullVolumePercent) {
            return std::nullopt;
        }
        return PageActionEvent{PageAction::SetVolume, percent};
    }
    return std::nullopt;
}

namespace {

// The left stick counts as the D-pad, held as a direction beyond this much of its way and let
// go within less, so a stick near the edge does not flicker.
constexpr int kStickPressed = 500;  // thousandths of the way
constexpr int kStickReleased = 300;
// A pad's buttons as bits: the standard gamepad's by index (the W3C Gamepad API's standard
// layout), then the stick's directions.
constexpr int kStickFirstBit = 20;
constexpr std::array kPadBits{
    PadButton::South,        PadButton::East,          PadButton::West,  PadButton::North,
    PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::Other, PadButton::Other,
    PadButton::Back,         PadButton::Start,         PadButton::Other, PadButton::Other,
    PadButton::Up,           PadButton::Down,          PadButton::Left,  PadButton::Right,
    PadButton::Other,        PadButton::Other,         PadButton::Other, PadButton::Other,
    PadButton::Up,           PadButton::Down,          PadButton::Left,  PadButton::Right,
};
constexpr int kButtonBits = static_cast<int>(kPadBits.size());
// Key ids of pad buttons, apart from the page's keys and touch buttons.
constexpr int kPadIdBase = 1 << 20;

bool stickHeld(int value, bool wasHeld) {
    return value >= (wasHeld ? kStickReleased : kStickPressed);
}

template <typename Number>
Number number(std::string_view text, bool& ok) {
    Number value = 0;
    const auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = ok && !text.empty() && fault == std::errc() && end == text.data() + text.size();
    return value;
}

}  // namespace

std::optional<PagePadState> padStateOf(std::string_view text) {
    std::array<std::string_view, 3> parts{};
    for (std::string_view& part : parts) {
        const std::size_t blank = text.find(' ');
        part = text.substr(0, blank);
        text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    }
    if (!text.empty()) return std::nullopt;
    bool ok = true;
    const auto buttons = number<unsigned>(parts[0], ok);
    const int x = number<int>(parts[1], ok);
    const int y = number<int>(parts[2], ok);
    if (!ok || x < -kStickFullWay || x > kStickFullWay || y < -kStickFullWay || y > kStickFullWay) {
        return std::nullopt;
    }
    return PagePadState{buttons, x, y};
}

PadButton padButtonOfStandardIndex(int index) {
    if (index < 0 || index >= kStickFirstBit) return PadButton::Other;
    return kPadBits[static_cast<std::size_t>(index)];
}

PageRequest PageInput::act(WindowAction action, double wallSeconds) {
    switch (controls_.act(action, wallSeconds)) {
        case WindowRequest::ApplyPause:
            return held(PageRequest::ApplyPause);
        case WindowRequest::ApplySound:
            return PageRequest::ApplySound;
        case WindowRequest::SaveScreenshot:
            return PageRequest::SaveScreenshot;
        case WindowRequest::ToggleFullscreen:  // the page's own script switches fullscreen
        case WindowRequest::None:
            break;
    }
    return PageRequest::None;
}

PageRequest PageInput::held(PageRequest request) {
    // A key held across a pause, or the key that ended it, does not repeat.
    if (request == PageRequest::ApplyPause) repeat_.releaseAll();
    return request;
}

PageRequest PageInput::handle(const PageEvent& event, double wallSeconds, KeyQueue& keys) {
    if (event.kind == PageEventKind::Pad) {
        const std::optional<PagePadState> state = padStateOf(event.name);
        if (!state || event.id < 0 || event.id >= kMostPads) return PageRequest::None;
        return pad(event.id, *state, wallSeconds, keys);
    }
    if (event.kind == PageEventKind::Action) {
        const std::optional<PageActionEvent> page = pageActionOf(event.name);
        if (!page) return PageRequest::None;
        switch (page->action) {
            case PageAction::ToggleMute:
                return act(WindowAction::ToggleMute, wallSeconds);
            case PageAction::SetVolume: {
                // The slider moves on the volume keys' grid, a step at a time as they do.
                const int steps =
                    (page->volumePercent - controls_.volumePercent()) / kVolumeStepPercent;
                PageRequest request = PageRequest::None;
                for (int step = 0; step < std::abs(steps); ++step) {
                    request = act(steps < 0 ? WindowAction::VolumeDown : WindowAction::VolumeUp,
                                  wallSeconds);
                }
                return request;
            }
            case PageAction::Screenshot:
                return act(WindowAction::SaveScreenshot, wallSeconds);
            case PageAction::Hide:
                // Held as Pause holds it; a machine the player paused stays paused.
                if (controls_.paused()) return PageRequest::None;
                pausedByHiding_ = true;
                return act(WindowAction::Suspend, wallSeconds);
            case PageAction::Show:
                if (!pausedByHiding_) return PageRequest::None;
                pausedByHiding_ = false;
                return controls_.paused() ? act(WindowAction::Suspend, wallSeconds)
                                          : PageRequest::None;
        }
        return PageRequest::None;
    }
    if (event.kind == PageEventKind::KeyUp) {
        repeat_.release(event.id);
        return PageRequest::None;
    }
    return key(event, wallSeconds, keys);
}

PageRequest PageInput::key(const PageEvent& event, double wallSeconds, KeyQueue& keys) {
    // The window's own keys; the program never sees them. (F11 and F12 stay the page's and the
    // browser's, and never come here.)
    if (const std::optional<WindowAction> action = windowActionOfKey(event.name, false)) {
        if (*action == WindowAction::ToggleFullscreen || *action == WindowAction::SaveScreenshot) {
            return PageRequest::None;
        }
        return event.repeat ? PageRequest::None : act(*action, wallSeconds);
    }
    // A key of the player's own types its game key instead of its own.
    std::optional<std::string> text;
    if (const std::optional<std::string_view> mapped =
            mappedGameKey(keyMap_, sdlKeyNameOfDomKey(event.name, event.code))) {
        text = std::string(*mapped);
    } else {
        text = keyTextOfDomKey(event.name);
    }
    // While held, any other key ends the hold, as the old PC's Pause did, and is not typed.
    const bool wasPaused = controls_.paused();
    if (controls_.swallowsKey(!text.has_value(), event.repeat, wallSeconds)) {
        if (wasPaused && !controls_.paused()) {
            pausedByHiding_ = false;
            return held(PageRequest::ApplyPause);
        }
        return PageRequest::None;
    }
    // The window makes the repeats of a held key itself, at the old PC's pace.
    if (!text || (event.repeat && repeat_.settings().ownRepeat)) return PageRequest::None;
    keys.push(*text);
    if (!event.repeat) repeat_.press(event.id, std::move(*text), wallSeconds);
    return PageRequest::None;
}

PageRequest PageInput::pad(int padIndex, const PagePadState& now, double wallSeconds,
                           KeyQueue& keys) {
    unsigned& before = padButtons_[static_cast<std::size_t>(padIndex)];
    unsigned buttons = now.buttons & ((1u << kStickFirstBit) - 1);
    const auto stick = [&](int direction, int value) {
        const unsigned bit = 1u << (kStickFirstBit + direction);
        if (stickHeld(value, (before & bit) != 0)) buttons |= bit;
    };
    stick(0, -now.stickY);  // up
    stick(1, now.stickY);   // down
    stick(2, -now.stickX);  // left
    stick(3, now.stickX);   // right
    PageRequest request = PageRequest::None;
    for (int bit = 0; bit < kButtonBits; ++bit) {
        const unsigned mask = 1u << bit;
        const bool down = (buttons & mask) != 0;
        if (down == ((before & mask) != 0)) continue;
        const int id = kPadIdBase + padIndex * kButtonBits + bit;
        const PageRequest r =
            padButton(id, kPadBits[static_cast<std::size_t>(bit)], down, wallSeconds, keys);
        if (r != PageRequest::None) request = r;
    }
    before = buttons;
    return request;
}

PageRequest PageInput::padButton(int id, PadButton button, bool down, double wallSeconds,
                                 KeyQueue& keys) {
    if (!down) {
        repeat_.release(id);
        return PageRequest::None;
    }
    const PadPress press = padPress(button, context_, padState_);
    if (press.pause) return act(WindowAction::Suspend, wallSeconds);
    // While held, any other button goes on, as any key does.
    const bool wasPaused = controls_.paused();
    if (controls_.swallowsKey(false, false, wallSeconds)) {
        if (wasPaused && !controls_.paused()) {
            pausedByHiding_ = false;
            return held(PageRequest::ApplyPause);
        }
        return PageRequest::None;
    }
    padKeys_.insert(padKeys_.end(), press.keys.begin(), press.keys.end());
    takeDueKeys(wallSeconds, keys);
    if (press.repeats && press.keys.size() == 1) repeat_.press(id, press.keys.front(), wallSeconds);
    return PageRequest::None;
}

void PageInput::takeDueKeys(double wallSeconds, KeyQueue& keys) {
    while (!padKeys_.empty() && keys.size() < kKeyQueueCapacity) {
        keys.push(std::move(padKeys_.front()));
        padKeys_.pop_front();
    }
    if (controls_.paused()) return;
    repeat_.take(wallSeconds, [&keys](std::string text) { keys.push(std::move(text)); });
}

#include "backends/web/page_input.h"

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

PageRequest PageInput::act(WindowAction action, double wallSeconds) {
    switch (controls_.act(action, wallSeconds)) {
        case WindowRequest::ApplyPause:
            return PageRequest::ApplyPause;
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

PageRequest PageInput::handle(const PageEvent& event, double wallSeconds, KeyQueue& keys) {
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
    if (event.kind == PageEventKind::KeyUp) return PageRequest::None;
    // The window's own keys; the program never sees them. (F11 and F12 stay the page's and the
    // browser's, and never come here.)
    if (const std::optional<WindowAction> action = windowActionOfKey(event.name, false)) {
        if (*action == WindowAction::ToggleFullscreen || *action == WindowAction::SaveScreenshot) {
            return PageRequest::None;
        }
        return event.repeat ? PageRequest::None : act(*action, wallSeconds);
    }
    const std::optional<std::string> text = keyTextOfDomKey(event.name);
    // While held, any other key ends the hold, as the old PC's Pause did, and is not typed.
    const bool wasPaused = controls_.paused();
    if (controls_.swallowsKey(!text.has_value(), event.repeat, wallSeconds)) {
        if (wasPaused && !controls_.paused()) {
            pausedByHiding_ = false;
            return PageRequest::ApplyPause;
        }
        return PageRequest::None;
    }
    if (text) keys.push(*text);
    return PageRequest::None;
}

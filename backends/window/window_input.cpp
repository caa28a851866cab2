#include "backends/window/window_input.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "services/codepage.h"

namespace {

// The stick counts as held beyond this much of its way and as let go again within the
// smaller, so a stick resting near the edge does not flicker.
constexpr double kStickPressed = 0.5;
constexpr double kStickReleased = 0.3;
// Key ids of the pads' buttons, apart from the keyboard's scan codes and the page's ids: each
// pad has room for its buttons and, after them, its stick's directions.
constexpr int kPadIdBase = 1 << 20;
constexpr int kIdsPerPad = 64;
constexpr int kStickIdOffset = 32;
constexpr int kMostPadIds = 1024;

int padKeyId(int pad, int button) {
    return kPadIdBase + (pad % kMostPadIds + kMostPadIds) % kMostPadIds * kIdsPerPad + button;
}

// Where a stick axis is held now, -1, 0 or +1, from where it was.
int stickPosition(int was, double position) {
    if (position >= kStickPressed) return +1;
    if (position <= -kStickPressed) return -1;
    if (was != 0 && std::abs(position) > kStickReleased) return was;
    return 0;
}

// The typematic pace at `speedPercent` of the game's speed: slower by as much.
KeyRepeatSettings pacedRepeat(KeyRepeatSettings repeat, int speedPercent) {
    if (speedPercent < 100) {
        repeat.delayMs = repeat.delayMs * 100 / speedPercent;
        repeat.rateHz = repeat.rateHz * speedPercent / 100.0;
    }
    return repeat;
}

}  // namespace

WindowInput::WindowInput(const WindowOptions& options)
    : controls_(options),
      fullSpeedRepeat_(options.keyboard.repeat),
      walkKeys_(options.walkKeys),
      repeat_(pacedRepeat(options.keyboard.repeat, controls_.speedPercent())),
      keyMap_(options.keyboard.keys),
      language_(options.language) {}

std::string typeText(std::string_view utf8, KeyQueue& keys) {
    std::string last;
    for (std::size_t pos = 0; pos < utf8.size();) {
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

WindowRequest WindowInput::held(WindowRequest request) {
    // A key held across a pause, or the key that ended it, does not repeat.
    if (request == WindowRequest::ApplyPause) repeat_.releaseAll();
    return request;
}

WindowRequest WindowInput::act(WindowAction action, double wallSeconds) {
    return held(controls_.act(action, wallSeconds));
}

bool WindowInput::swallowed(bool modifier, bool repeat, double wallSeconds,
                            WindowRequest& request) {
    // While held, any other key ends the hold, as the old PC's Pause did, and is not typed.
    const bool wasPaused = controls_.paused();
    if (!controls_.swallowsKey(modifier, repeat, wallSeconds)) return false;
    if (wasPaused && !controls_.paused()) {
        pausedByHiding_ = false;
        request = held(WindowRequest::ApplyPause);
    }
    return true;
}

void WindowInput::type(int keyId, bool repeat, std::string text, double wallSeconds,
                       KeyQueue& keys) {
    keys.push(text);
    if (!repeat) repeat_.press(keyId, std::move(text), wallSeconds);
}

WindowRequest WindowInput::keyDown(const KeyPress& press, double wallSeconds, KeyQueue& keys) {
    dropText_ = false;
    // The window's own keys; the program never sees them, and a held one acts once.
    if (const std::optional<WindowAction> action = windowActionOfKey(press.keyName, press.alt)) {
        if (press.repeat || (rewindKeyId_ && *action == WindowAction::BeginRewind)) {
            return WindowRequest::None;
        }
        if (*action == WindowAction::BeginRewind) {
            rewindKeyId_ = press.keyId;
            repeat_.releaseAll();
        }
        return act(*action, wallSeconds);
    }
    // While rewinding nothing is typed: play goes on without what was typed meanwhile.
    if (rewindKeyId_) {
        dropText_ = true;
        return WindowRequest::None;
    }
    WindowRequest request = WindowRequest::None;
    if (swallowed(press.modifier, press.repeat, wallSeconds, request)) {
        // The key that ended the hold types nothing, by its text input neither.
        if (!press.modifier) dropText_ = true;
        return request;
    }
    if (press.modifier) return request;  // Shift and the like neither type nor stop a repeat
    if (!press.repeat) repeat_.anotherKey(press.keyId);
    // The window makes the repeats of a held key itself, at the old PC's pace.
    if (press.repeat && repeat_.settings().ownRepeat) {
        dropText_ = true;
        return request;
    }
    textRepeatKey_.reset();
    // A key of the player's own types its game key instead of its own.
    if (const std::optional<std::string_view> mapped = mappedGameKey(keyMap_, press.keyName)) {
        dropText_ = true;
        type(press.keyId, press.repeat, std::string(*mapped), wallSeconds, keys);
        return request;
    }
    if (press.text) {
        type(press.keyId, press.repeat, *press.text, wallSeconds, keys);
        return request;
    }
    // Its character, if any, comes as text input, which starts its repeat.
    if (!press.repeat) textRepeatKey_ = press.keyId;
    return request;
}

WindowRequest WindowInput::keyUp(int keyId, double /*wallSeconds*/) {
    dropText_ = false;
    repeat_.release(keyId);
    if (!rewindKeyId_ || *rewindKeyId_ != keyId) return WindowRequest::None;
    rewindKeyId_.reset();
    return WindowRequest::EndRewind;
}

void WindowInput::textTyped(std::string_view utf8, double wallSeconds, KeyQueue& keys) {
    // Nothing typed reaches the program while held, nor the key that ends the hold.
    if (!controls_.paused() && !dropText_ && !rewindKeyId_) {
        std::string last = typeText(utf8, keys);
        if (textRepeatKey_ && !last.empty()) {
            repeat_.press(*textRepeatKey_, std::move(last), wallSeconds);
        }
    }
    textRepeatKey_.reset();
}

WindowRequest WindowInput::padPressed(int keyId, PadButton button, double wallSeconds,
                                      KeyQueue& keys) {
    const PadPress press = padPress(button, context_, padState_, language_);
    if (press.pause) return act(WindowAction::Suspend, wallSeconds);
    // While held, any other button goes on, as any key does.
    WindowRequest request = WindowRequest::None;
    if (swallowed(false, false, wallSeconds, request)) return request;
    repeat_.anotherKey(keyId);
    padKeys_.insert(padKeys_.end(), press.keys.begin(), press.keys.end());
    takeDueKeys(wallSeconds, keys);
    if (press.repeats && press.keys.size() == 1) {
        repeat_.press(keyId, press.keys.front(), wallSeconds);
    }
    return request;
}

WindowRequest WindowInput::padButton(int pad, PadButton button, bool down, double wallSeconds,
                                     KeyQueue& keys) {
    const int id = padKeyId(pad, static_cast<int>(button));
    const bool startHeld =
        std::find(startHeldPads_.begin(), startHeldPads_.end(), pad) != startHeldPads_.end();
    if (button == PadButton::Start) {
        if (down && !startHeld) startHeldPads_.push_back(pad);
        if (!down) std::erase(startHeldPads_, pad);
    }
    if (!down) {
        repeat_.release(id);
        if (!rewindKeyId_ || *rewindKeyId_ != id) return WindowRequest::None;
        rewindKeyId_.reset();
        return WindowRequest::EndRewind;
    }
    if (const PadSavesAction saves = padSavesActionWithStart(button);
        startHeld && saves != PadSavesAction::None) {
        if (rewindKeyId_) return WindowRequest::None;
        switch (saves) {
            case PadSavesAction::Save:
                return act(WindowAction::SaveGame, wallSeconds);
            case PadSavesAction::Load:
                return act(WindowAction::LoadGame, wallSeconds);
            case PadSavesAction::Rewind:
            case PadSavesAction::None:
                break;
        }
        rewindKeyId_ = id;
        repeat_.releaseAll();
        return act(WindowAction::BeginRewind, wallSeconds);
    }
    // While rewinding nothing is typed, by a pad neither.
    if (rewindKeyId_) return WindowRequest::None;
    return padPressed(id, button, wallSeconds, keys);
}

WindowRequest WindowInput::padAxis(int pad, PadAxis axis, double position, double wallSeconds,
                                   KeyQueue& keys) {
    auto stick = std::find_if(sticks_.begin(), sticks_.end(),
                              [pad](const Stick& each) { return each.pad == pad; });
    if (stick == sticks_.end()) stick = sticks_.insert(sticks_.end(), Stick{pad, {}});
    int& held = stick->held[axis == PadAxis::X ? 0 : 1];
    const int now = stickPosition(held, position);
    if (now == held) return WindowRequest::None;
    const PadButton less = axis == PadAxis::X ? PadButton::Left : PadButton::Up;
    const PadButton more = axis == PadAxis::X ? PadButton::Right : PadButton::Down;
    // The stick's directions have ids of their own: letting go of the D-pad leaves the
    // stick's repeat going.
    const auto idOf = [&](PadButton button) {
        return padKeyId(pad, kStickIdOffset + static_cast<int>(button));
    };
    if (held != 0) repeat_.release(idOf(held < 0 ? less : more));
    held = now;
    if (held == 0) return WindowRequest::None;
    const PadButton button = held < 0 ? less : more;
    return padPressed(idOf(button), button, wallSeconds, keys);
}

void WindowInput::padGone(int pad) {
    std::erase(startHeldPads_, pad);
    for (int button = 0; button < kIdsPerPad; ++button) repeat_.release(padKeyId(pad, button));
    std::erase_if(sticks_, [pad](const Stick& each) { return each.pad == pad; });
}

WindowRequest WindowInput::focusLost() {
    repeat_.releaseAll();
    // A key let go in another window sends no release here.
    if (!rewindKeyId_) return WindowRequest::None;
    rewindKeyId_.reset();
    return WindowRequest::EndRewind;
}

WindowRequest WindowInput::hidden(double wallSeconds) {
    // Held as Pause holds it; a machine the player paused stays paused.
    if (controls_.paused()) return WindowRequest::None;
    pausedByHiding_ = true;
    return act(WindowAction::Suspend, wallSeconds);
}

WindowRequest WindowInput::shown(double wallSeconds) {
    if (!pausedByHiding_) return WindowRequest::None;
    pausedByHiding_ = false;
    return controls_.paused() ? act(WindowAction::Suspend, wallSeconds) : WindowRequest::None;
}

WindowRequest WindowInput::setVolume(int percent, double wallSeconds) {
    const int steps = (percent - controls_.volumePercent()) / kVolumeStepPercent;
    WindowRequest request = WindowRequest::None;
    for (int step = 0; step < std::abs(steps); ++step) {
        request = act(steps < 0 ? WindowAction::VolumeDown : WindowAction::VolumeUp, wallSeconds);
    }
    return request;
}

void WindowInput::setWalkToggle(bool toggle) {
    if (toggle) {
        fullSpeedRepeat_.toggleKeys = walkKeys_;
    } else {
        fullSpeedRepeat_.toggleKeys.clear();
    }
    repeat_.change(pacedRepeat(fullSpeedRepeat_, controls_.speedPercent()));
}

void WindowInput::setSpeed(int percent, double wallSeconds) {
    controls_.setSpeed(percent, wallSeconds);
    repeat_.change(pacedRepeat(fullSpeedRepeat_, controls_.speedPercent()));
}

void WindowInput::takeDueKeys(double wallSeconds, KeyQueue& keys) {
    if (controls_.paused() || rewindKeyId_) return;
    while (!padKeys_.empty() && keys.size() < kKeyQueueCapacity) {
        keys.push(std::move(padKeys_.front()));
        padKeys_.pop_front();
    }
    repeat_.take(wallSeconds, [&keys](std::string text) { keys.push(std::move(text)); });
}

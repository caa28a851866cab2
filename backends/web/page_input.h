#pragma once

#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/key_map.h"
#include "backends/window/key_repeat.h"
#include "backends/window/window_backend.h"
#include "backends/window/window_controls.h"
#include "services/key_context.h"
#include "services/key_queue.h"
#include "services/pad_map.h"

// The page's input as the program's window: key presses and releases, the page's own buttons,
// the tab hidden and shown, the game pads' state. It keeps to the window's controls (Pause and
// its clock, volume and mute, the screenshot's name), the window's key repeat, keys of the
// player's own and the pad's table, so the page acts as the window does. No browser in it: the
// web backend hands the page's events in and does what it is asked.

enum class PageEventKind {
    KeyDown,  // `name`: the KeyboardEvent's key ("p", "ArrowLeft", "F8"), or a touch button's
    KeyUp,
    Action,  // `name`: one of the page's actions (pageActionOf)
    Pad,     // `id`: the pad's index; `name`: its state, as padStateOf reads it
};

struct PageEvent {
    PageEventKind kind = PageEventKind::KeyDown;
    int id = 0;           // which key or button, chosen by the page, so its release is known
    std::string name;     // see PageEventKind
    bool repeat = false;  // a key press the browser repeats while the key is held
    std::string code;     // KeyDown, KeyUp: the KeyboardEvent's code ("Numpad4"), if any
};

// A pad as the browser's standard gamepad gives it: its buttons pressed (bit i: button i of the
// standard layout) and its left stick, each axis in thousandths from -1000 to 1000.
inline constexpr int kStickFullWay = 1000;
struct PagePadState {
    unsigned buttons = 0;
    int stickX = 0;
    int stickY = 0;
};
// "BUTTONS X Y" ("4096 0 -500"); nothing when malformed.
std::optional<PagePadState> padStateOf(std::string_view text);
// The place of the standard gamepad's button `index` on the pad (0: south, 12: D-pad up, ...).
PadButton padButtonOfStandardIndex(int index);

// The page's own buttons and what the tab does.
enum class PageAction {
    ToggleMute,  // "mute": the mute button
    SetVolume,   // "volume 70": the volume slider, in percent
    Screenshot,  // "screenshot": the screenshot button
    Hide,        // "hide": the tab went into the background
    Show,        // "show": it came back
};

struct PageActionEvent {
    PageAction action;
    int volumePercent = 0;  // for SetVolume
};
// The action an Action event names; nothing for a name the page does not send.
std::optional<PageActionEvent> pageActionOf(std::string_view name);

// What the page must do after an event, once the controls did their part.
enum class PageRequest {
    None,
    ApplySound,      // show volume and mute, keep them, and play at speakerGain()
    ApplyPause,      // stop or go on with the sound as paused() says
    SaveScreenshot,  // offer the picture as a PNG named screenshotName()
};

class PageInput {
  public:
    explicit PageInput(const WindowOptions& options)
        : controls_(options), repeat_(options.keyboard.repeat), keyMap_(options.keyboard.keys) {}

    WindowControls& controls() { return controls_; }
    const WindowControls& controls() const { return controls_; }

    // Handles `event` at the wall clock's `wallSeconds`: the keys it types go into `keys`;
    // the window's keys (F8, F9, F10, Pause) and the page's actions never do.
    PageRequest handle(const PageEvent& event, double wallSeconds, KeyQueue& keys);

    // What the program reads keys for, which a pad's buttons type by.
    void setKeyContext(KeyContext context) { context_ = context; }
    // The keys due by `wallSeconds` that no event brings: a held key's repeats, and the keys of
    // a pad's button that did not fit into the type-ahead buffer at once.
    void takeDueKeys(double wallSeconds, KeyQueue& keys);
    // When the next repeat is due (wall clock); a huge value when none is.
    double nextRepeatSeconds() const { return repeat_.nextRepeatSeconds(); }

  private:
    PageRequest act(WindowAction action, double wallSeconds);
    PageRequest key(const PageEvent& event, double wallSeconds, KeyQueue& keys);
    PageRequest pad(int padIndex, const PagePadState& now, double wallSeconds, KeyQueue& keys);
    PageRequest padButton(int id, PadButton button, bool down, double wallSeconds, KeyQueue& keys);
    // The request for `request` from the controls: a pause begun or ended stops every repeat.
    PageRequest held(PageRequest request);

    WindowControls controls_;
    // The machine is held because the tab was hidden, not by Pause: showing it goes on.
    bool pausedByHiding_ = false;
    KeyRepeat repeat_;
    std::vector<KeyMapping> keyMap_;
    KeyContext context_ = KeyContext::AnyKey;
    PadState padState_;
    // Each pad's buttons, stick directions included, as last seen.
    static constexpr int kMostPads = 4;
    std::array<unsigned, kMostPads> padButtons_{};
    std::deque<std::string> padKeys_;
};

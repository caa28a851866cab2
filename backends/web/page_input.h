#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "backends/window/window_input.h"
#include "services/key_queue.h"
#include "services/pad_map.h"

// The page's events as the window's input (backends/window/window_input.h): key presses and
// releases, the page's own buttons, the tab hidden and shown, the game pads' state. Only the
// translation is here; what a key or a button does is the window's. No browser in it: the web
// backend hands the page's events in and does what the window asks.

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
    SetWalk,     // "walk toggle", "walk hold": the settings panel's walking
    SetSpeed,    // "speed 75": the settings panel's speed, in percent (50 to 100)
};

struct PageActionEvent {
    PageAction action;
    int percent = 0;      // SetVolume, SetSpeed
    bool toggle = false;  // SetWalk
};
// The action an Action event names; nothing for a name the page does not send.
std::optional<PageActionEvent> pageActionOf(std::string_view name);

// Hands the page's events to the window's input, keeping what the page's events leave out:
// which buttons of each pad were down before.
class PageEvents {
  public:
    // Hands `event` to `input` at the wall clock's `wallSeconds`; the keys typed go into
    // `keys`. Returns what the window asks of the page.
    WindowRequest handle(WindowInput& input, const PageEvent& event, double wallSeconds,
                         KeyQueue& keys);

  private:
    static constexpr int kMostPads = 4;
    std::array<unsigned, kMostPads> padButtons_{};
};

#pragma once

#include <string>
#include <string_view>

#include "backends/window/window_backend.h"
#include "backends/window/window_controls.h"
#include "services/key_queue.h"

// The page's input as the program's window: key presses and releases, the page's own buttons,
// the tab hidden and shown. It keeps to the window's controls (Pause and its clock, volume and
// mute, the screenshot's name), so the page acts as the window does. No browser in it: the
// web backend hands the page's events in and does what it is asked.

enum class PageEventKind {
    KeyDown,  // `name`: the KeyboardEvent's key ("p", "ArrowLeft", "F8"), or a touch button's
    KeyUp,
    Action,  // `name`: one of the page's actions (pageActionOf)
};

struct PageEvent {
    PageEventKind kind = PageEventKind::KeyDown;
    int id = 0;           // which key or button, chosen by the page, so its release is known
    std::string name;     // see PageEventKind
    bool repeat = false;  // a key press the browser repeats while the key is held
};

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
    explicit PageInput(const WindowOptions& options) : controls_(options) {}

    WindowControls& controls() { return controls_; }
    const WindowControls& controls() const { return controls_; }

    // Handles `event` at the wall clock's `wallSeconds`: the keys it types go into `keys`;
    // the window's keys (F8, F9, F10, Pause) and the page's actions never do.
    PageRequest handle(const PageEvent& event, double wallSeconds, KeyQueue& keys);

  private:
    PageRequest act(WindowAction action, double wallSeconds);

    WindowControls controls_;
    // The machine is held because the tab was hidden, not by Pause: showing it goes on.
    bool pausedByHiding_ = false;
};

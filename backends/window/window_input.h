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

// What a window does with its input, whichever window it is: the SDL window and the page only
// translate their own events into the ones below and do the WindowRequest that comes back. Here
// are the window's keys (kWindowKeys, acted on by WindowControls::act), Pause and the key that
// ends it, the old PC's key repeat, keys of the player's own, the pads' table and their sticks,
// the focus and a hidden window. Times are the window's wall clock in seconds (running on
// through a pause), handed in with every event.

// A key pressed, as the window translates it.
struct KeyPress {
    int keyId = 0;        // tells keys apart, so the release is known: a scan code, the page's id
    std::string keyName;  // SDL's name for the key ("Right", "A", "Keypad 4", "F9", "Pause")
    // The key text the program reads for the press itself: the old PC's keys without a
    // character ("\r", "\0\x4B") and, where the window has it with the press, the character
    // typed (the page). A key whose character comes as text input afterwards (SDL) has none.
    std::optional<std::string> text;
    bool repeat = false;    // the host repeats a key held down
    bool alt = false;       // Alt is held
    bool modifier = false;  // a key that only changes others: Shift, Ctrl, Caps Lock, ...
};

// The stick's axes; a position runs from -1 (left, up) to 1 (right, down).
enum class PadAxis { X, Y };

class WindowInput {
  public:
    explicit WindowInput(const WindowOptions& options);

    WindowControls& controls() { return controls_; }
    const WindowControls& controls() const { return controls_; }

    // --- Keys. The keys typed go into `keys`; the window's keys never do.
    WindowRequest keyDown(const KeyPress& press, double wallSeconds, KeyQueue& keys);
    // EndRewind when it lets go of the rewind key.
    WindowRequest keyUp(int keyId, double wallSeconds);
    // True while the rewind key is held: nothing is typed meanwhile.
    bool rewindHeld() const { return rewindKeyId_.has_value(); }
    // Text the user typed (UTF-8) after a key press without a text of its own: each character
    // in code page 437, as the program reads it; it starts that key's repeat.
    void textTyped(std::string_view utf8, double wallSeconds, KeyQueue& keys);

    // --- Game pads, told apart by `pad` (any number the window keeps for one pad).
    WindowRequest padButton(int pad, PadButton button, bool down, double wallSeconds,
                            KeyQueue& keys);
    // The left stick counts as the D-pad, held beyond half its way and let go within less.
    WindowRequest padAxis(int pad, PadAxis axis, double position, double wallSeconds,
                          KeyQueue& keys);
    // The pad went away: what it held is let go.
    void padGone(int pad);

    // --- The window.
    // Keys let go in another window send no release here.
    // EndRewind when the rewind key was held.
    WindowRequest focusLost();
    // A hidden window (a tab in the background) holds the machine as Pause does; shown again,
    // it goes on, unless the player paused it.
    WindowRequest hidden(double wallSeconds);
    WindowRequest shown(double wallSeconds);
    // The window's own controls besides its keys (the page's buttons).
    WindowRequest act(WindowAction action, double wallSeconds);
    // A volume slider: moved on the volume keys' grid, a step at a time as they do.
    WindowRequest setVolume(int percent, double wallSeconds);
    // The page's settings while the program runs: a tap of a walking key walks on (true) or
    // walks while held; the game at `percent` of its speed (50 to 100), its clock going on
    // from where it stands.
    void setWalkToggle(bool toggle);
    void setSpeed(int percent, double wallSeconds);

    // --- The clock.
    // What the program reads keys for, which a pad's buttons type by.
    void setKeyContext(KeyContext context) { context_ = context; }
    // The keys due by `wallSeconds` that no event brings: the keys of a pad's button that did
    // not fit into the type-ahead buffer at once, and a held key's repeats. None while held.
    void takeDueKeys(double wallSeconds, KeyQueue& keys);
    // When the next repeat is due (wall clock); a huge value when none is.
    double nextRepeatSeconds() const { return repeat_.nextRepeatSeconds(); }

  private:
    // A press that is not a window key while paused: true when it is swallowed, with
    // `request` what the window must do.
    bool swallowed(bool modifier, bool repeat, double wallSeconds, WindowRequest& request);
    void type(int keyId, bool repeat, std::string text, double wallSeconds, KeyQueue& keys);
    // The request for `request` from the controls: a pause begun or ended stops every repeat.
    WindowRequest held(WindowRequest request);
    WindowRequest padPressed(int keyId, PadButton button, double wallSeconds, KeyQueue& keys);

    WindowControls controls_;
    // The machine is held because the window was hidden, not by Pause: showing it goes on.
    bool pausedByHiding_ = false;
    KeyRepeatSettings fullSpeedRepeat_;  // the repeat's pace at 100 %
    std::vector<std::string> walkKeys_;
    KeyRepeat repeat_;
    std::vector<KeyMapping> keyMap_;
    Language language_;                 // the program's: the yes a pad's answer types
    bool dropText_ = false;             // the text input of the key press just handled
    std::optional<int> textRepeatKey_;  // a key press whose text input starts its repeat
    std::optional<int> rewindKeyId_;    // the rewind key, while it is held
    KeyContext context_ = KeyContext::AnyKey;
    PadState padState_;
    // Where each pad's stick is held: -1, 0 or +1 on each axis.
    struct Stick {
        int pad = 0;
        std::array<int, 2> held{};
    };
    std::vector<Stick> sticks_;
    // The pads whose Start is held: with it, a shoulder or north does the saves' work.
    std::vector<int> startHeldPads_;
    std::deque<std::string> padKeys_;
};

// Queues the key texts of `utf8`: each character as its byte in code page 437. Control
// characters, which come as key presses too, and characters the code page lacks give nothing.
// Returns the last key queued ("" none), which a held key repeats.
std::string typeText(std::string_view utf8, KeyQueue& keys);

/*
 * Turns SDL game controller events into press and release calls on a handler the caller passes in.
 * Events enter through `handle`, which opens and closes pads as they come and go and looks up the
 * sending pad by its SDL instance id. Buttons are reported as they arrive, while left stick motion
 * is first reduced to a held direction per axis, so only a change of direction reaches the
 * handler. `start` has to succeed before SDL can deliver pad events, and the destructor gives back
 * both the open controllers and the subsystem.
 */
#include "backends/sdl/sdl_pads.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// The stick counts as held past this, and as let go again inside the smaller value, so a
// stick resting near the edge does not flicker.
constexpr int kStickPressed = 16000;
constexpr int kStickReleased = 8000;
// Ids of what is held: a pad's buttons, apart from the keyboard's scan codes.
constexpr int kPadIdBase = 0x10000;
constexpr int kIdsPerPad = 64;

// Buttons without a case share `Other`, and so share one held id per pad.
PadButton padButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return PadButton::Other;
    }
}

// Each pad gets a block of 64 ids above the base: pad 2 starts at 65536 + 2 * 64 = 65664. Ids stay
// distinct while `PadButton` values are below 64; the modulo bounds the sum, so pads 1024 apart
// would share a block.
int heldId(SDL_JoystickID pad, PadButton button) {
    return kPadIdBase + (pad % 1024) * kIdsPerPad + static_cast<int>(button);
}

// Where a stick axis is held now: -1, 0 or +1, from where it was.
int stickPosition(int was, Sint16 value) {
    if (value >= kStickPressed) return +1;
    if (value <= -kStickPressed) return -1;
    // Between the two thresholds the old state decides: 12000 stays +1 if the stick was at +1, but
    // stays 0 if it was centred. Exactly 8000 counts as let go.
    if (was != 0 && (value > kStickReleased || value < -kStickReleased)) return was;
    return 0;
}

}  // namespace

SdlPads::~SdlPads() {
    // Controllers must be closed while the subsystem is still up, so this comes before the quit.
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::start(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game pads: ") + SDL_GetError();
        return false;
    }
    // Set only on success, so the destructor never quits a subsystem this object did not start.
    started_ = true;
    // The pads already there join as "added" events, as later ones do.
    return true;
}

// The pointer leads into `pads_`, so it holds only until a pad is added or erased.
SdlPads::Pad* SdlPads::find(SDL_JoystickID id) {
    const auto pad =
        std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    return pad != pads_.end() ? &*pad : nullptr;
}

// Takes a device index, which SDL can reassign; the instance id read from the opened controller is
// what later events carry. A pad that fails to open is skipped.
void SdlPads::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (find(id) != nullptr) {
        SDL_GameControllerClose(controller);  // SDL counts opens; it is open already
        return;
    }
    pads_.push_back({id, controller});
}

void SdlPads::close(SDL_JoystickID id, const ButtonHandler& onButton) {
    Pad* pad = find(id);
    if (pad == nullptr) return;
    // What the pad held is let go with it.
    for (const PadButton button :
         {PadButton::Left, PadButton::Right, PadButton::Up, PadButton::Down, PadButton::South,
          PadButton::LeftShoulder, PadButton::RightShoulder}) {
        // Sent without checking what was down, so the handler must accept a release for an id it
        // never saw pressed.
        onButton(heldId(id, button), button, false);
    }
    SDL_GameControllerClose(pad->controller);
    // The erase comes last because `pad` points into the vector; the subtraction turns it into an
    // index.
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

bool SdlPads::handle(const SDL_Event& event, const ButtonHandler& onButton) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // `which` is a device index in this event but an instance id in the removal event.
            open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which, onButton);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (find(event.cbutton.which) == nullptr) return true;
            const PadButton button = padButtonOf(event.cbutton.button);
            onButton(heldId(event.cbutton.which, button), button,
                     event.type == SDL_CONTROLLERBUTTONDOWN);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad* pad = find(event.caxis.which);
            const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            // Other axes, such as triggers and the right stick, are consumed with no effect.
            if (pad == nullptr || (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) {
                return true;
            }
            int& held = horizontal ? pad->stickX : pad->stickY;
            const int now = stickPosition(held, event.caxis.value);
            if (now == held) return true;
            // SDL's Y axis grows downwards, so negative is up. These are the D-pad's own buttons,
            // so stick and D-pad share ids.
            const PadButton less = horizontal ? PadButton::Left : PadButton::Up;
            const PadButton more = horizontal ? PadButton::Right : PadButton::Down;
            if (held != 0)
                onButton(heldId(pad->id, held < 0 ? less : more), held < 0 ? less : more, false);
            // Updated between the two calls, so a jump from -20000 to 20000 on X releases `Left`,
            // then presses `Right`.
            held = now;
            if (held != 0)
                onButton(heldId(pad->id, held < 0 ? less : more), held < 0 ? less : more, true);
            return true;
        }
        default:
            return false;
    }
}

/*
 * Keeps a list of open controllers in step with SDL's device events and turns their button and
 * left stick events into calls on the window's input. start() comes first, since SDL reports
 * controllers only once that subsystem runs; handle() then takes events one at a time and opens,
 * closes or looks up pads. Input from a pad not in the list is dropped.
 */
#include "backends/sdl/sdl_pads.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

// SDL's axes run from -32768 to 32767.
constexpr double kAxisFullWay = 32767.0;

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
            // Buttons without a case still reach the input, as Other.
            return PadButton::Other;
    }
}

}  // namespace

// Controllers are closed while their subsystem is still up, and the subsystem is quit only if
// start() succeeded, which keeps SDL's init count balanced.
SdlPads::~SdlPads() {
    for (const Pad& pad : pads_) SDL_GameControllerClose(pad.controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool SdlPads::start(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no game pads: ") + SDL_GetError();
        return false;
    }
    started_ = true;
    // The pads already there join as "added" events, as later ones do.
    return true;
}

// The pointer leads into pads_, so it holds only until the next push_back or erase.
SdlPads::Pad* SdlPads::find(SDL_JoystickID id) {
    const auto pad =
        std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    return pad != pads_.end() ? &*pad : nullptr;
}

void SdlPads::open(int deviceIndex) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) return;
    // A device index shifts as pads come and go; the instance id stays with the pad and is what
    // later events carry.
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (find(id) != nullptr) {
        SDL_GameControllerClose(controller);  // SDL counts opens; it is open already
        return;
    }
    pads_.push_back({id, controller});
}

void SdlPads::close(SDL_JoystickID id, WindowInput& input) {
    Pad* pad = find(id);
    if (pad == nullptr) return;
    input.padGone(id);  // what the pad held is let go with it
    SDL_GameControllerClose(pad->controller);
    // The pointer's distance from data() is the pad's index. Erasing comes last, as it invalidates
    // `pad`.
    pads_.erase(pads_.begin() + (pad - pads_.data()));
}

std::optional<WindowRequest> SdlPads::handle(const SDL_Event& event, WindowInput& input,
                                             double wallSeconds, KeyQueue& keys) {
    switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED:
            // Here `which` is a device index; in the other pad events it is an instance id.
            open(event.cdevice.which);
            return WindowRequest::None;
        case SDL_CONTROLLERDEVICEREMOVED:
            close(event.cdevice.which, input);
            return WindowRequest::None;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // None, not nullopt: the event is a pad's, though nothing follows from it.
            if (find(event.cbutton.which) == nullptr) return WindowRequest::None;
            return input.padButton(event.cbutton.which, padButtonOf(event.cbutton.button),
                                   event.type == SDL_CONTROLLERBUTTONDOWN, wallSeconds, keys);
        case SDL_CONTROLLERAXISMOTION: {
            const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
            if (find(event.caxis.which) == nullptr ||
                (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) {
                return WindowRequest::None;
            }
            // 32767 becomes 1.0, but -32768 comes out just beyond -1.0, at about -1.00003.
            return input.padAxis(event.caxis.which, horizontal ? PadAxis::X : PadAxis::Y,
                                 event.caxis.value / kAxisFullWay, wallSeconds, keys);
        }
        default:
            return std::nullopt;
    }
}

#pragma once

#include <SDL.h>

#include <functional>
#include <vector>

#include "services/pad_map.h"

// The game pads that SDL's game controller API knows, joining and leaving while the program
// runs, as presses and releases of their buttons; the left stick is a second D-pad.
class SdlPads {
  public:
    // `id` tells apart what is held (a button of one pad); `down` false is a release.
    using ButtonHandler = std::function<void(int id, PadButton button, bool down)>;

    SdlPads() = default;
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;
    ~SdlPads();

    // Starts SDL's game controller subsystem; false (with one line for the user in `error`)
    // when it cannot, and the window runs without pads.
    bool start(std::string& error);
    // Takes the event if it is a pad's; true when it was.
    bool handle(const SDL_Event& event, const ButtonHandler& onButton);
    bool any() const { return !pads_.empty(); }

  private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
        int stickX = 0;  // -1, 0, +1: where the left stick is held
        int stickY = 0;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, const ButtonHandler& onButton);
    Pad* find(SDL_JoystickID id);

    bool started_ = false;
    std::vector<Pad> pads_;
};

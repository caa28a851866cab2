#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "backends/window/window_input.h"
#include "services/key_queue.h"

// The game pads that SDL's game controller API knows, joining and leaving while the program
// runs, handed to the window's input as their buttons and the left stick.
class SdlPads {
  public:
    SdlPads() = default;
    SdlPads(const SdlPads&) = delete;
    SdlPads& operator=(const SdlPads&) = delete;
    ~SdlPads();

    // Starts SDL's game controller subsystem; false (with one line for the user in `error`)
    // when it cannot, and the window runs without pads.
    bool start(std::string& error);
    // Hands the event to `input` if it is a pad's, with what the window must do then; nothing
    // when it is not a pad's.
    std::optional<WindowRequest> handle(const SDL_Event& event, WindowInput& input,
                                        double wallSeconds, KeyQueue& keys);
    bool any() const { return !pads_.empty(); }

  private:
    struct Pad {
        SDL_JoystickID id = -1;
        SDL_GameController* controller = nullptr;
    };
    void open(int deviceIndex);
    void close(SDL_JoystickID id, WindowInput& input);
    Pad* find(SDL_JoystickID id);

    bool started_ = false;
    std::vector<Pad> pads_;
};

// A game pad for the window tests, preloaded into the real program (LD_PRELOAD): when the
// program starts SDL's game controller subsystem, a thread reads commands, one a line, from
// the file $MORVAX_VIRTUAL_PAD (a FIFO the test writes to) and plays them on a virtual pad of
// SDL's (SDL_JoystickAttachVirtual):
//   attach | detach                   the pad joins or leaves
//   press BUTTON | release BUTTON     a, b, x, y, back, start, leftshoulder, rightshoulder,
//                                     dpup, dpdown, dpleft, dpright
//   axis AXIS VALUE                   leftx, lefty: -32768 to 32767
#include <SDL.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

int virtualIndex() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickIsVirtual(i)) return i;
    }
    return -1;
}

SDL_Joystick* pad = nullptr;

void run(const std::string& command) {
    char verb[32] = {};
    char name[32] = {};
    int value = 0;
    const int fields = std::sscanf(command.c_str(), "%31s %31s %d", verb, name, &value);
    const std::string what = verb;
    if (what == "attach" && pad == nullptr) {
        const int index =
            SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                      SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index >= 0) pad = SDL_JoystickOpen(index);
    } else if (what == "detach" && pad != nullptr) {
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(virtualIndex());
    } else if ((what == "press" || what == "release") && fields >= 2 && pad != nullptr) {
        const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name);
        if (button != SDL_CONTROLLER_BUTTON_INVALID) {
            SDL_JoystickSetVirtualButton(pad, button, what == "press" ? 1 : 0);
        }
    } else if (what == "axis" && fields == 3 && pad != nullptr) {
        const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name);
        if (axis != SDL_CONTROLLER_AXIS_INVALID) {
            SDL_JoystickSetVirtualAxis(pad, axis, static_cast<Sint16>(value));
        }
    } else {
        std::fprintf(stderr, "virtual_pad: cannot do \"%s\"\n", command.c_str());
    }
}

void readCommands(const std::string& path) {
    std::FILE* in = std::fopen(path.c_str(), "r");
    if (in == nullptr) return;
    char line[128];
    while (std::fgets(line, sizeof line, in) != nullptr) {
        line[std::strcspn(line, "\r\n")] = '\0';
        if (line[0] != '\0') run(line);
    }
    std::fclose(in);
}

}  // namespace

extern "C" int SDL_InitSubSystem(Uint32 flags) {
    using Init = int (*)(Uint32);
    static const auto real = reinterpret_cast<Init>(dlsym(RTLD_NEXT, "SDL_InitSubSystem"));
    const int result = real(flags);
    static bool started = false;
    const char* path = std::getenv("MORVAX_VIRTUAL_PAD");
    if (result == 0 && (flags & SDL_INIT_GAMECONTROLLER) != 0 && path != nullptr && !started) {
        started = true;
        std::thread(readCommands, std::string(path)).detach();
    }
    return result;
}

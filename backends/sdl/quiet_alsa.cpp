#include "backends/sdl/quiet_alsa.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string_view>

namespace {

// ALSA's snd_lib_error_handler_t.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silenceAlsaMessages() {
    // Only where SDL may pick ALSA at all.
    if (const char* driver = std::getenv("SDL_AUDIODRIVER");
        driver != nullptr && std::string_view(driver).find("alsa") == std::string_view::npos) {
        return;
    }
    // SDL loads the library by the same name later and so gets this copy, handler and all.
    // It stays loaded, so the handler stays valid.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(library, "snd_lib_error_set_handler"))) {
        set(ignoreAlsaError);
    }
}

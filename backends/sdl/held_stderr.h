#pragma once

#include <cstdio>

// What SDL and the libraries under it print to stderr while they look for a display (Wayland's
// "XDG_RUNTIME_DIR is invalid or not set", Xlib's "No protocol specified"): held in a scratch
// file, and shown afterwards unless dropped, because the program says why in a line of its own.
class HeldStderr {
  public:
    HeldStderr();
    ~HeldStderr();
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;

    // stderr back as it was, the held text written to it first when `show`.
    void release(bool show);

  private:
    std::FILE* scratch_ = nullptr;
    int savedFd_ = -1;
};

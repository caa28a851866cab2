/*
 * Points the stderr descriptor at a temporary file and later restores the saved one, which also
 * catches text written past stdio. scratch_ is set only while text is held, so a second release
 * does nothing.
 */
#include "backends/sdl/held_stderr.h"

#include <unistd.h>

#include <array>

HeldStderr::HeldStderr() {
    // Text buffered earlier still belongs on the real stderr.
    std::fflush(stderr);
    scratch_ = std::tmpfile();
    if (scratch_ == nullptr) return;  // nowhere to hold it: shown as it comes
    savedFd_ = dup(STDERR_FILENO);
    if (savedFd_ < 0 || dup2(fileno(scratch_), STDERR_FILENO) < 0) {
        if (savedFd_ >= 0) close(savedFd_);
        savedFd_ = -1;
        std::fclose(scratch_);
        scratch_ = nullptr;
    }
}

HeldStderr::~HeldStderr() {
    release(true);
}

void HeldStderr::release(bool show) {
    if (scratch_ == nullptr) return;
    // Must come before the descriptor is restored, or buffered text would escape the hold.
    std::fflush(stderr);
    dup2(savedFd_, STDERR_FILENO);
    close(savedFd_);
    if (show) {
        std::rewind(scratch_);
        std::array<char, 4096> buffer;
        for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), scratch_)) > 0;) {
            std::fwrite(buffer.data(), 1, got, stderr);
        }
    }
    std::fclose(scratch_);
    scratch_ = nullptr;
    savedFd_ = -1;
}

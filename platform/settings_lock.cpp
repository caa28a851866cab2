/*
 * Takes an exclusive flock by trying again every few milliseconds until it is held, the wait runs
 * out or a stop is requested. The constructor reports failure through why_ and the flags, so
 * callers have to look at why() before relying on the lock. The lock file stays on disk
 * afterwards.
 */
#include "platform/settings_lock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/stop_request.h"

namespace {

constexpr int kRetryMs = 5;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SettingsLock::SettingsLock(const std::string& path, double waitSeconds) {
    // Never through a link, and never waiting should something else stand at the name.
    const int fd = ::open(path.c_str(),
                          O_RDWR | O_CREAT | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd < 0) {
        folderRefuses_ = errno == EACCES || errno == EROFS || errno == EPERM;
        why_ = std::strerror(errno);
        return;
    }
    // Stored before the lock is tried, so the destructor closes the descriptor after the failing
    // returns below as well.
    file_ = fd;
    const double deadline = steadySeconds() + waitSeconds;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR) {
            why_ = std::strerror(errno);
            return;
        }
        // Looked at only after a failed try, so even a wait of 0 seconds tries once.
        if (steadySeconds() > deadline || stopRequest() != 0) {
            heldElsewhere_ = true;
            why_ = "another program holds it";
            return;
        }
        ::poll(nullptr, 0, kRetryMs);
    }
    locked_ = true;
}

SettingsLock::~SettingsLock() {
    if (file_ < 0) return;
    if (locked_) ::flock(static_cast<int>(file_), LOCK_UN);
    ::close(static_cast<int>(file_));
}

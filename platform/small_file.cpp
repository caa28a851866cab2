#include "platform/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/stop_request.h"

namespace {

// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string tooLarge(std::size_t maxBytes) {
    return maxBytes >= 1024 ? "larger than " + std::to_string(maxBytes / 1024) + " KiB"
                            : "larger than " + std::to_string(maxBytes) + " bytes";
}

}  // namespace

SmallFileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
    SmallFileRead read;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        read.missing = errno == ENOENT;
        read.why = std::strerror(errno);
        return read;
    }
    if (!S_ISREG(info.st_mode)) {
        read.why = "not a regular file";
        return read;
    }
    // Not blocking, should a FIFO have taken the name since; what was opened is checked again.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
    if (file.fd < 0) {
        read.missing = errno == ENOENT;
        read.why = std::strerror(errno);
        return read;
    }
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        read.why = "not a regular file";
        return read;
    }
    // The size the file shows is only a hint (the kernel's own files show none): the limit is
    // on what is read.
    std::string text;
    char piece[4096];
    while (true) {
        const ssize_t got = ::read(file.fd, piece, sizeof piece);
        if (got < 0) {
            if (errno == EINTR && stopRequest() == 0) continue;
            read.why = std::strerror(errno);
            return read;
        }
        if (got == 0) break;
        text.append(piece, static_cast<std::size_t>(got));
        if (text.size() > maxBytes) {
            read.why = tooLarge(maxBytes);
            return read;
        }
    }
    read.text = std::move(text);
    return read;
}

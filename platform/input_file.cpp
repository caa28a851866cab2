/*
 * Reads input through POSIX descriptors; -1 leaves the reason in errno.
 */
#include "platform/input_file.h"

#include <fcntl.h>
#include <unistd.h>

int openInputFile(const std::string& path) {
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

long long readInputFile(int fd, char* bytes, std::size_t size) {
    // May return fewer than `size` before the end.
    return ::read(fd, bytes, size);
}

// Inputs on Windows: the name is UTF-8 and opened wide; binary, so no CR is dropped.
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <climits>

#include "platform/input_file.h"
#include "platform/wide_text.h"

int openInputFile(const std::string& path) {
    // "-" is the standard input, as there is no /dev/stdin.
    if (path == "-") {
        const int fd = ::_dup(0);
        if (fd >= 0) ::_setmode(fd, _O_BINARY);
        return fd;
    }
    return ::_wopen(widened(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

long long readInputFile(int fd, char* bytes, std::size_t size) {
    return ::_read(fd, bytes, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

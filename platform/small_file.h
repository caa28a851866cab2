#pragma once

#include <cstddef>
#include <optional>
#include <string>

// A small text file read whole (a settings file, the desktop's list of user folders). Never
// waits and never reads without bound: only a regular file is opened, and one larger than the
// limit is refused. A FIFO, a device or a folder is refused before it is opened, so a FIFO
// there cannot hold the program and a link to /dev/zero cannot fill its memory.
struct SmallFileRead {
    std::optional<std::string> text;  // the file's bytes; none when it was not read
    bool missing = false;             // nothing is there by that name (nor at a link's end)
    std::string why;                  // why it was not read: "not a regular file", ...
};

SmallFileRead readSmallFile(const std::string& path, std::size_t maxBytes);

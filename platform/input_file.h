#pragma once

#include <cstddef>
#include <string>

// The platform's side of reading an input such as a recording: a file, a pipe or a device.
// Opens `path` for reading its bytes as they are: a descriptor, or -1 with errno set.
int openInputFile(const std::string& path);
// Reads up to `size` bytes: how many came, 0 at the end, or -1 with errno set.
long long readInputFile(int fd, char* bytes, std::size_t size);

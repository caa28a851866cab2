// Small files on Windows: only a file on a disk is read (not a pipe, a console or a device),
// and at most the limit; paths are UTF-8 here and wide at the call.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/small_file.h"
#include "platform/wide_text.h"

SmallFileRead readSmallFile(const std::string& path, std::size_t maxBytes) {
    SmallFileRead read;
    const HANDLE file = CreateFileW(widened(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        read.missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
        read.why = read.missing                   ? std::strerror(ENOENT)
                   : error == ERROR_ACCESS_DENIED ? "not a regular file, or not allowed"
                                                  : std::strerror(EIO);
        return read;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        read.why = "not a regular file";
        return read;
    }
    std::string text;
    char piece[4096];
    DWORD got = 0;
    while (ReadFile(file, piece, sizeof piece, &got, nullptr) && got > 0) {
        text.append(piece, got);
        if (text.size() > maxBytes) {
            CloseHandle(file);
            read.why = "larger than " + std::to_string(maxBytes / 1024) + " KiB";
            return read;
        }
    }
    CloseHandle(file);
    read.text = std::move(text);
    return read;
}

// The atomic writer on Windows: the same promises as on Linux, kept with Windows' own calls.
// Paths are UTF-8 here and wide at every call; files are binary, so a trace keeps its LF.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <string_view>

#include "services/atomic_file.h"
#include "services/wide_text.h"

namespace {

// Written out in pieces of this size, so a long trace costs few system calls.
constexpr std::size_t kBufferBytes = 64 * 1024;
// The temporary's name keeps this much of the file's name, so a long name still has room.
constexpr std::size_t kNameKeptInTemporary = 32;
// A temporary's name: "." NAME kTemporaryMark and six characters, as on Linux.
constexpr const char* kTemporaryMark = ".morvax-tmp-";
constexpr std::size_t kTemporaryRandomChars = 6;
// A temporary of ours this old is left from an earlier run.
constexpr ULONGLONG kStaleTemporarySeconds = 24 * 60 * 60;
// New names are tried this often before giving up on a folder.
constexpr int kTemporaryTries = 100;

std::string cannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

// The errno that says the same as Windows' error code, for the same messages as on Linux.
int errnoOf(DWORD error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_DRIVE:
        case ERROR_BAD_NETPATH:
        case ERROR_BAD_NET_NAME:
            return ENOENT;
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
        case ERROR_WRITE_PROTECT:
            return EACCES;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return EEXIST;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_FILENAME_EXCED_RANGE:
            return ENAMETOOLONG;
        case ERROR_DIRECTORY:
            return ENOTDIR;
        case ERROR_INVALID_NAME:
            return EINVAL;
        default:
            return EIO;
    }
}

bool separator(char c) {
    return c == '\\' || c == '/';
}

// The absolute name, both separators read, "." and ".." taken out.
std::string fullPath(const std::string& path) {
    const std::wstring wide = widened(path);
    const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (length == 0) return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length) return path;
    full.resize(written);
    return narrowed(full);
}

// The folder of an absolute name; a drive's root keeps its backslash ("C:\").
std::string folderOf(const std::string& file) {
    std::size_t slash = file.size();
    while (slash > 0 && !separator(file[slash - 1])) --slash;
    if (slash == 0) return ".";
    if (slash == 1 || (slash >= 2 && file[slash - 2] == ':')) return file.substr(0, slash);
    return file.substr(0, slash - 1);
}

std::string nameOf(const std::string& file) {
    std::size_t slash = file.size();
    while (slash > 0 && !separator(file[slash - 1])) --slash;
    return file.substr(slash);
}

std::string joined(const std::string& folder, const std::string& name) {
    if (!folder.empty() && separator(folder.back())) return folder + name;
    return folder + "\\" + name;
}

bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// Windows' own devices that an output may name, as the console's ">" writes them.
constexpr std::array<std::string_view, 2> kDevices{"NUL", "CON"};

// "NUL" or "CON" (in any case, with or without "\\.\"), or empty.
std::string_view deviceOf(std::string_view path) {
    if (path.starts_with("\\\\.\\")) path.remove_prefix(4);
    for (const std::string_view device : kDevices) {
        if (sameLetters(path, device)) return device;
    }
    return {};
}

// The handle's file identity: volume serial number and file index.
bool identityOf(HANDLE handle, OutputTarget& target) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) return false;
    target.device = info.dwVolumeSerialNumber;
    target.inode = (std::uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

// Opens an existing file or folder only to ask about it.
HANDLE openToAsk(const std::string& path) {
    return CreateFileW(widened(path).c_str(), 0,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The name a symbolic link finally leads to, or `path` itself.
std::string finalPath(const std::string& path, HANDLE handle) {
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = GetFinalPathNameByHandleW(handle, name.data(), MAX_PATH, FILE_NAME_NORMALIZED);
    if (length >= MAX_PATH) {
        name.resize(length);
        length = GetFinalPathNameByHandleW(handle, name.data(), length, FILE_NAME_NORMALIZED);
    }
    if (length == 0 || length > name.size()) return path;
    name.resize(length);
    if (name.starts_with(L"\\\\?\\UNC\\")) return "\\\\" + narrowed(name.substr(8));
    if (name.starts_with(L"\\\\?\\")) return narrowed(name.substr(4));
    return narrowed(name);
}

// A new, empty file of a name no other file has, in `folder`, after `stem`; CreateFile's
// CREATE_NEW makes the choice safe against another program choosing at the same moment.
HANDLE createUnique(const std::string& folder, const std::string& stem, std::string& name,
                    DWORD flags, DWORD& error) {
    static unsigned counter = 0;
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        const unsigned long long seed =
            GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ULL) ^ (++counter * 40503ULL);
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06llx", seed & 0xFFFFFFULL);
        name = joined(folder, stem + suffix);
        const HANDLE handle = CreateFileW(widened(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    name.clear();
    return INVALID_HANDLE_VALUE;
}

// Makes and removes a file in `folder`: 0 if a temporary can be made there, else errno.
int probeFolder(const std::string& folder) {
    std::string name;
    DWORD error = 0;
    const HANDLE handle =
        createUnique(folder, ".morvax-probe-", name, FILE_FLAG_DELETE_ON_CLOSE, error);
    if (handle == INVALID_HANDLE_VALUE) return errnoOf(error);
    CloseHandle(handle);
    return 0;
}

// Writes all of `bytes` to `fd`, in pieces _write can count; 0 or errno.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto piece = static_cast<unsigned>(std::min<std::size_t>(bytes.size(), INT_MAX));
        const int written = ::_write(fd, bytes.data(), piece);
        if (written < 0) return errno;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace

std::string checkOutputTarget(const std::string& path, OutputTarget& target) {
    target = OutputTarget{};
    target.path = path;
    if (path == "-") {
        // The console's or the pipe's standard output.
        target.file = "-";
        target.writeThrough = true;
        target.exists = true;
        if (GetStdHandle(STD_OUTPUT_HANDLE) == nullptr ||
            GetStdHandle(STD_OUTPUT_HANDLE) == INVALID_HANDLE_VALUE) {
            return cannotWrite(path, EBADF);
        }
        return {};
    }
    if (const std::string_view device = deviceOf(path); !device.empty()) {
        target.file = std::string(device);
        target.writeThrough = true;
        target.exists = true;
        return {};
    }
    std::string file = fullPath(path);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (GetFileAttributesExW(widened(file).c_str(), GetFileExInfoStandard, &info)) {
        target.exists = true;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            return cannotWrite(path, EISDIR);
        // Written as the console would: a read-only file is not replaced either.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
            return cannotWrite(path, EACCES);
        const HANDLE handle = openToAsk(file);
        if (handle == INVALID_HANDLE_VALUE) return cannotWrite(path, errnoOf(GetLastError()));
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            file = finalPath(file, handle);  // a link's target is written, the link stays
        }
        identityOf(handle, target);
        CloseHandle(handle);
    } else {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return cannotWrite(path, errnoOf(error));
        const DWORD folder = GetFileAttributesW(widened(folderOf(file)).c_str());
        if (folder == INVALID_FILE_ATTRIBUTES) return cannotWrite(path, ENOENT);
        if ((folder & FILE_ATTRIBUTE_DIRECTORY) == 0) return cannotWrite(path, ENOTDIR);
    }
    if (const int error = probeFolder(folderOf(file)); error != 0) return cannotWrite(path, error);
    target.file = file;
    return {};
}

bool sameOutputFile(const OutputTarget& a, const OutputTarget& b) {
    const bool known = (a.device != 0 || a.inode != 0) && (b.device != 0 || b.inode != 0);
    if (a.exists && b.exists && known) return a.device == b.device && a.inode == b.inode;
    // Names compare as Windows compares them: without regard to case.
    return a.exists == b.exists && sameLetters(a.file, b.file);
}

bool outputIsFile(const OutputTarget& target, const std::string& path) {
    if (!target.exists || (target.device == 0 && target.inode == 0)) return false;
    const HANDLE handle = openToAsk(fullPath(path));
    if (handle == INVALID_HANDLE_VALUE) return false;
    OutputTarget played;
    const bool known = identityOf(handle, played);
    CloseHandle(handle);
    return known && played.device == target.device && played.inode == target.inode;
}

void removeStaleTemporaries(const std::string& file) {
    const std::string folder = folderOf(fullPath(file));
    WIN32_FIND_DATAW found{};
    const HANDLE listing = FindFirstFileW(widened(joined(folder, "*")).c_str(), &found);
    if (listing == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& time) {
        return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr ULONGLONG kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
    do {
        const std::string name = narrowed(found.cFileName);
        const std::string_view mark = kTemporaryMark;
        const bool ours =
            name.starts_with('.') && name.size() >= mark.size() + kTemporaryRandomChars &&
            name.compare(name.size() - kTemporaryRandomChars - mark.size(), mark.size(), mark) == 0;
        if (ours && (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            ticks(nowTime) - ticks(found.ftLastWriteTime) >
                kStaleTemporarySeconds * kTicksPerSecond) {
            DeleteFileW(widened(joined(folder, name)).c_str());
        }
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
}

std::string AtomicFile::open(const std::string& path, bool replaceExisting) {
    abandon();
    OutputTarget target;
    if (std::string error = checkOutputTarget(path, target); !error.empty()) return error;
    path_ = path;
    file_ = target.file;
    replaceExisting_ = replaceExisting;
    fault_.clear();
    buffer_.clear();
    commitErrno_ = 0;
    if (target.writeThrough) {
        if (file_ == "-") {
            fd_ = ::_dup(1);
        } else {
            const HANDLE device =
                CreateFileW(widened(file_).c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (device == INVALID_HANDLE_VALUE) return cannotWrite(path_, errnoOf(GetLastError()));
            fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(device), _O_WRONLY);
            if (fd_ < 0) CloseHandle(device);
        }
        if (fd_ < 0) return cannotWrite(path_, errno);
        ::_setmode(fd_, _O_BINARY);
        return {};
    }
    const std::string name = nameOf(file_);
    DWORD error = 0;
    const HANDLE handle =
        createUnique(folderOf(file_), "." + name.substr(0, kNameKeptInTemporary) + kTemporaryMark,
                     temporary_, 0, error);
    if (handle == INVALID_HANDLE_VALUE) return cannotWrite(path_, errnoOf(error));
    fd_ = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd_ < 0) {
        CloseHandle(handle);
        DeleteFileW(widened(temporary_).c_str());
        temporary_.clear();
        return cannotWrite(path_, EMFILE);
    }
    return {};
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || !fault_.empty()) return fault_.empty();
    buffer_.append(bytes);
    // A device or pipe gets each line as it comes, so its reader follows the run live.
    const bool lineForReader = temporary_.empty() && bytes.ends_with('\n');
    if (buffer_.size() >= kBufferBytes || lineForReader) flushBuffer(false);
    return fault_.empty();
}

// Windows' pipes and devices are written blocking here: the stop-aware wait of the Linux
// writer (setWaitPump, kStallSeconds) is not built on Windows yet.
bool AtomicFile::flushBuffer(bool) {
    if (const int error = writeAll(fd_, buffer_); error != 0 && fault_.empty()) {
        fault_ = std::strerror(error);
        commitErrno_ = error;
    }
    buffer_.clear();
    return fault_.empty();
}

std::string AtomicFile::commit() {
    if (fd_ < 0) return fault_.empty() ? std::string() : "cannot write " + path_ + ": " + fault_;
    if (fault_.empty()) flushBuffer(false);
    // _commit is FlushFileBuffers: the bytes are on the disk before the name is.
    if (fault_.empty() && !temporary_.empty() && ::_commit(fd_) != 0) {
        commitErrno_ = errno;
        fault_ = std::strerror(errno);
    }
    if (::_close(fd_) != 0 && fault_.empty()) {
        commitErrno_ = errno;
        fault_ = std::strerror(errno);
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        if (fault_.empty()) {
            const DWORD flags =
                MOVEFILE_WRITE_THROUGH | (replaceExisting_ ? MOVEFILE_REPLACE_EXISTING : 0);
            if (!MoveFileExW(widened(temporary_).c_str(), widened(file_).c_str(), flags)) {
                commitErrno_ = errnoOf(GetLastError());
                fault_ = std::strerror(commitErrno_);
            }
        }
        if (!fault_.empty()) DeleteFileW(widened(temporary_).c_str());
        temporary_.clear();
    }
    buffer_.clear();
    if (fault_.empty()) return {};
    return "cannot write " + path_ + ": " + fault_;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) ::_close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) DeleteFileW(widened(temporary_).c_str());
    temporary_.clear();
    buffer_.clear();
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                std::function<bool()> waitPump) {
    AtomicFile file;
    file.setWaitPump(std::move(waitPump));
    if (std::string error = file.open(path); !error.empty()) return error;
    file.write(bytes);
    return file.commit();
}

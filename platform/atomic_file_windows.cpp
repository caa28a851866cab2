// The atomic writer on Windows: the same promises as on Linux, kept with Windows' own calls. Paths
// are UTF-8 here and wide at every call; files are binary, so a trace keeps its LF. The
// write-through outputs are NUL, CON and "-" (the standard output); a pipe there is written without
// blocking (PIPE_NOWAIT), so a reader that stops reading cannot hold a run that is asked to stop.
// Wine's pipes to the Unix side refuse that mode and block.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/atomic_file.h"
#include "platform/atomic_file_rules.h"
#include "platform/wide_text.h"

namespace {

using atomic_file_rules::cannotWrite;
using atomic_file_rules::kBufferBytes;
using atomic_file_rules::steadySeconds;

// New names are tried this often before giving up on a folder.
constexpr int kTemporaryTries = 100;
// One round of waiting for a pipe's reader; the console's control handler ends a run between
// rounds.
constexpr DWORD kWaitRoundMs = 20;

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

// A new, empty file named ".NAME.morvax-tmp-XXXXXX" beside `file`, of a name no other file has;
// True when the process `processId` still runs.
bool processRuns(std::uint64_t processId) {
    if (processId > MAXDWORD) return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(processId));
    if (process == nullptr) return GetLastError() == ERROR_ACCESS_DENIED;
    DWORD code = 0;
    const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return runs;
}

// CreateFile's CREATE_NEW makes the choice safe against another program choosing at the same
// moment.
HANDLE createTemporary(const std::string& file, std::string& name, DWORD flags, DWORD& error) {
    static unsigned counter = 0;
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string stem = joined(
        folderOf(file), atomic_file_rules::temporaryStem(nameOf(file), GetCurrentProcessId()));
    for (int attempt = 0; attempt < kTemporaryTries; ++attempt) {
        unsigned long long seed = GetTickCount64() ^ (GetCurrentProcessId() * 2654435761ULL) ^
                                  (++counter * 40503ULL) ^ (attempt * 7919ULL);
        name = stem;
        for (std::size_t i = 0; i < atomic_file_rules::kTemporaryRandomChars; ++i) {
            name += kLetters[seed % kLetters.size()];
            seed = seed / kLetters.size() * 6364136223846793005ULL + 1442695040888963407ULL;
        }
        const HANDLE handle = CreateFileW(widened(name).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL | flags, nullptr);
        if (handle != INVALID_HANDLE_VALUE) return handle;
        error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    name.clear();
    return INVALID_HANDLE_VALUE;
}

// Makes and removes a temporary for `file` in its folder: 0 if one can be made, else errno.
int probeFolder(const std::string& file) {
    std::string name;
    DWORD error = 0;
    const HANDLE handle = createTemporary(file, name, FILE_FLAG_DELETE_ON_CLOSE, error);
    if (handle == INVALID_HANDLE_VALUE) return errnoOf(error);
    CloseHandle(handle);
    return 0;
}

// A pipe's writing end that never blocks: a full pipe takes nothing and says so.
void stopBlocking(int fd) {
    // _get_osfhandle gives the HANDLE as an intptr_t, as the C runtime keeps it.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_PIPE) return;
    DWORD mode = PIPE_NOWAIT;
    SetNamedPipeHandleState(handle, &mode, nullptr, nullptr);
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
        const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
        if (output == nullptr || output == INVALID_HANDLE_VALUE) return cannotWrite(path, EBADF);
        return {};
    }
    if (const std::string_view device = deviceOf(path); !device.empty()) {
        target.file = std::string(device);
        target.writeThrough = true;
        target.exists = true;
        return {};
    }
    std::string file = fullPath(path);
    // A name longer than a part of a Windows path may be is refused now, not at the end of a
    // run (the temporary, named by its first letters only, would be made all the same).
    constexpr std::size_t kLongestNameUnits = 255;
    if (widened(nameOf(file)).size() > kLongestNameUnits) return cannotWrite(path, ENAMETOOLONG);
    WIN32_FILE_ATTRIBUTE_DATA info{};
    if (GetFileAttributesExW(widened(file).c_str(), GetFileExInfoStandard, &info)) {
        target.exists = true;
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            return cannotWrite(path, EISDIR);
        }
        // Written as the console would: a read-only file is not replaced either.
        if ((info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return cannotWrite(path, EACCES);
        }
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
    target.file = file;
    if (const int error = probeFolder(file); error != 0) {
        // A folder that takes no new file, where the file itself may be written: in place.
        if (!target.exists || error != EACCES) return cannotWrite(path, error);
        target.inPlace = true;
        target.inPlaceWhy = "its folder takes no new file";
    }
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
    const HANDLE listing = FindFirstFileW(
        widened(joined(folder, "*" + std::string(atomic_file_rules::kTemporaryMark) + "*")).c_str(),
        &found);
    if (listing == INVALID_HANDLE_VALUE) return;
    FILETIME nowTime{};
    GetSystemTimeAsFileTime(&nowTime);
    const auto ticks = [](const FILETIME& time) {
        return (std::uint64_t(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    constexpr std::uint64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
    // Only plain files: a folder, a link or a read-only file of that name is not one of ours.
    constexpr DWORD kNotOurs =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    do {
        const std::string name = narrowed(found.cFileName);
        if ((found.dwFileAttributes & kNotOurs) != 0) continue;
        const auto ageSeconds = static_cast<std::int64_t>(
            (ticks(nowTime) - ticks(found.ftLastWriteTime)) / kTicksPerSecond);
        if (ticks(found.ftLastWriteTime) <= ticks(nowTime) &&
            atomic_file_rules::isStaleTemporary(name, ageSeconds, processRuns)) {
            DeleteFileW(widened(joined(folder, name)).c_str());
        }
    } while (FindNextFileW(listing, &found));
    FindClose(listing);
}

// One short wait for a pipe's reader to make room: false when it is time to give up. `sinceSeconds`
// is when the reader last took something, or when the wait began.
bool AtomicFile::keepWaiting(double sinceSeconds, int /*fd*/) {
    if (pump_ && !pumpEnded_) {
        pumpEnded_ = !pump_();
    } else {
        Sleep(kWaitRoundMs);
    }
    return mayGoOnWaiting(sinceSeconds);
}

std::string AtomicFile::open(const std::string& path, bool replaceExisting) {
    reset(path, replaceExisting);
    if (!replaceExisting &&
        GetFileAttributesW(widened(fullPath(path)).c_str()) != INVALID_FILE_ATTRIBUTES) {
        // A name that is taken, by a link too, is not ours: the file is never written there.
        commitErrno_ = EEXIST;
        return cannotWrite(path, EEXIST);
    }
    OutputTarget target;
    if (std::string error = checkOutputTarget(path, target); !error.empty()) return error;
    file_ = replaceExisting ? target.file : fullPath(path);
    toReader_ = target.writeThrough;
    regular_ = !target.writeThrough;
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
        // A pipe's reader that stops reading must not hold the run: see flushBuffer.
        stopBlocking(fd_);
        return {};
    }
    if (target.inPlace) {
        fd_ = ::_wopen(widened(file_).c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY | _O_NOINHERIT);
        if (fd_ < 0) return cannotWrite(path_, errno);
        return {};
    }
    DWORD error = 0;
    const HANDLE handle = createTemporary(file_, temporary_, 0, error);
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

// Writes out the buffer; with `mayKeep`, what a pipe has no room for stays in it. False on a fault
// (kept in fault_). A pipe that does not block takes nothing when it is full.
bool AtomicFile::flushBuffer(bool mayKeep) {
    std::size_t done = 0;
    double since = steadySeconds();
    while (done < buffer_.size()) {
        const auto piece =
            static_cast<unsigned>(std::min<std::size_t>(buffer_.size() - done, INT_MAX));
        const int written = ::_write(fd_, buffer_.data() + done, piece);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            since = steadySeconds();
            continue;
        }
        if (written < 0) {
            fail(errno);
            break;
        }
        if (mayKeep) break;
        if (!keepWaiting(since, fd_)) {
            stopped_ = true;
            fail(EINTR);
            fault_ = "stopped while its reader was not reading";
            break;
        }
    }
    buffer_.erase(0, done);
    if (!fault_.empty()) buffer_.clear();
    return fault_.empty();
}

std::string AtomicFile::commit() {
    if (fd_ < 0) return fault_.empty() ? std::string() : "cannot write " + path_ + ": " + fault_;
    if (fault_.empty()) flushBuffer(false);
    // _commit is FlushFileBuffers: the bytes are on the disk before the name is.
    if (fault_.empty() && regular_ && ::_commit(fd_) != 0) fail(errno);
    if (::_close(fd_) != 0) fail(errno);
    fd_ = -1;
    if (!temporary_.empty()) {
        if (fault_.empty()) {
            const DWORD flags =
                MOVEFILE_WRITE_THROUGH | (replaceExisting_ ? MOVEFILE_REPLACE_EXISTING : 0);
            if (!MoveFileExW(widened(temporary_).c_str(), widened(file_).c_str(), flags)) {
                fail(errnoOf(GetLastError()));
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

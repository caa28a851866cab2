#include "platform/atomic_file.h"
#include "platform/atomic_file_rules.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>

#include "platform/small_file.h"

#ifndef RENAME_NOREPLACE
// The browser build's libc (Emscripten's) has no renameat2. Its file system has one thread, so
// checking first and renaming then keeps the promise not to replace.
#define RENAME_NOREPLACE 1u
static int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if ((flags & RENAME_NOREPLACE) != 0 && ::faccessat(toDir, to, F_OK, 0) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(fromDir, from, toDir, to);
}
#endif

namespace {

using atomic_file_rules::cannotWrite;
using atomic_file_rules::kBufferBytes;
using atomic_file_rules::steadySeconds;

// Linux gives up after this many symlinks in a row, and so do we.
constexpr int kMaxSymlinks = 40;
// One round of waiting for a FIFO's reader; a signal ends it sooner.
constexpr int kWaitRoundMs = 20;
// The inode flags (FS_IOC_GETFLAGS, linux/fs.h) that forbid replacing a file.
[[maybe_unused]] constexpr unsigned long kGetInodeFlags = _IOR('f', 1, long);
constexpr long kAppendOnlyFlag = 0x20;
constexpr long kImmutableFlag = 0x10;
// The capability to delete another user's file in a sticky folder (linux/capability.h).
constexpr int kCapFowner = 3;

// Names that stand for a descriptor the program already has (the shell's redirections):
// opening them reopens that descriptor, whose own name may be no path at all ("pipe:[…]").
bool namesADescriptor(std::string_view name) {
    return name == "/dev/stdout" || name == "/dev/stderr" || name.starts_with("/dev/fd/") ||
           name.starts_with("/proc/self/fd/") || name.starts_with("/proc/thread-self/fd/");
}

std::string folderOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return file.substr(0, slash);
}

std::string nameOf(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// The folder's absolute, symlink-free name, or `folder` itself if it has none.
std::string resolvedFolder(const std::string& folder) {
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return folder;
    std::string result = resolved;
    std::free(resolved);
    return result;
}

// True when the process `processId` still runs (or runs as another user).
bool processRuns(std::uint64_t processId) {
    if (processId > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

// The pattern mkostemp fills in for the file `file`.
std::string temporaryPattern(const std::string& file) {
    return folderOf(file) + "/" +
           atomic_file_rules::temporaryStem(nameOf(file), static_cast<std::uint64_t>(::getpid())) +
           std::string(atomic_file_rules::kTemporaryRandomChars, 'X');
}

// Makes and removes a temporary for `file` in its folder: 0 if one can be made and removed
// again, else errno (`left` says when the one made could not be removed).
int probeFolder(const std::string& file, bool& left) {
    left = false;
    std::string name = temporaryPattern(file);
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    if (::unlink(name.c_str()) != 0) {
        left = true;
        return errno;
    }
    return 0;
}

// The inode flags of `path` (0 when they cannot be read: not every file system has them).
long inodeFlags(const std::string& path, bool folder) {
#ifdef __EMSCRIPTEN__
    // The browser's file system has no inode flags, and its ioctl ends the program.
    (void)path;
    (void)folder;
    return 0;
#else
    const int fd = ::open(
        path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0) return 0;
    long flags = 0;
    if (::ioctl(fd, kGetInodeFlags, &flags) != 0) flags = 0;
    ::close(fd);
    return flags;
#endif
}

// True when this process may delete another user's file in a sticky folder (root may).
bool mayOverrideSticky() {
    const SmallFileRead status = readSmallFile("/proc/self/status", std::size_t{16} * 1024);
    if (!status.text) return ::geteuid() == 0;
    const std::size_t at = status.text->find("\nCapEff:");
    if (at == std::string::npos) return ::geteuid() == 0;
    const unsigned long long capabilities =
        std::strtoull(status.text->c_str() + at + 8, nullptr, 16);
    return (capabilities >> kCapFowner & 1u) != 0;
}

// Why no file in `folder` can be renamed or removed (an append-only or immutable folder), or
// "": a temporary there could never take its file's name nor go away again.
std::string whyFolderKeepsNames(const std::string& folder) {
    const long flags = inodeFlags(folder, true);
    if ((flags & kImmutableFlag) != 0) return "its folder is immutable";
    if ((flags & kAppendOnlyFlag) != 0) return "its folder is append-only";
    return {};
}

// Why renaming over the existing regular file `file` (as `info`) would be refused by the
// rules of its folder, or "" when it would not.
std::string whyNotReplaceable(const std::string& file, const struct stat& info) {
    const std::string folder = folderOf(file);
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0) return {};
    if ((folderInfo.st_mode & S_ISVTX) != 0 && info.st_uid != ::geteuid() &&
        folderInfo.st_uid != ::geteuid() && !mayOverrideSticky()) {
        return "another user's file in a sticky folder";
    }
    return {};
}

// A setting of the system's, /proc/sys/fs/NAME (0 when it cannot be read).
int protectionLevel(const char* name) {
    const SmallFileRead read = readSmallFile(std::string("/proc/sys/fs/") + name, 64);
    return read.text ? std::atoi(read.text->c_str()) : 0;
}

// Why the symlink `link` (as `info`) is not followed, or "": the rule of
// fs.protected_symlinks, that a link in a sticky world-writable folder is followed only by its
// owner or when the folder's owner owns it too.
std::string whyNotFollowed(const std::string& link, const struct stat& info) {
    struct stat folderInfo {};
    if (::stat(folderOf(link).c_str(), &folderInfo) != 0) return {};
    const bool shared = (folderInfo.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (!shared || info.st_uid == ::geteuid() || info.st_uid == folderInfo.st_uid) return {};
    return link + " is another user's link in a sticky folder, which is never followed";
}

// Why the existing regular file or FIFO (as `info`) in `folder` may not be opened to write
// there, or "": the rule of fs.protected_regular and fs.protected_fifos as the system has
// them, which the shell's ">" meets (an open that may create the file), for another user's
// file in a sticky folder that anyone (at level 2: the group too) may write in.
std::string whyNotOpenedInSticky(const std::string& folder, const struct stat& info) {
    const bool fifo = S_ISFIFO(info.st_mode);
    if (!fifo && !S_ISREG(info.st_mode)) return {};
    struct stat folderInfo {};
    if (::stat(folder.c_str(), &folderInfo) != 0 || (folderInfo.st_mode & S_ISVTX) == 0 ||
        info.st_uid == ::geteuid() || info.st_uid == folderInfo.st_uid) {
        return {};
    }
    const char* setting = fifo ? "protected_fifos" : "protected_regular";
    const int level = protectionLevel(setting);
    const bool refused = (level >= 1 && (folderInfo.st_mode & S_IWOTH) != 0) ||
                         (level >= 2 && (folderInfo.st_mode & S_IWGRP) != 0);
    if (!refused) return {};
    return std::string("another user's ") + (fifo ? "FIFO" : "file") +
           " in a sticky folder, which the system lets only its owner open there (fs." + setting +
           ")";
}

mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Renames without replacing: fails with EEXIST if `to` exists.
int renameNoReplace(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a hard link fails the same way on an existing name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

std::string checkOutputTarget(const std::string& path, OutputTarget& target) {
    target = OutputTarget{};
    target.path = path;
    // The system would take the name only up to the NUL: another file, perhaps one that exists.
    if (path.find('\0') != std::string::npos) {
        std::string shown;
        for (const char c : path) shown += c == '\0' ? std::string("\\0") : std::string(1, c);
        return "cannot write " + shown + ": a file name cannot hold a NUL byte";
    }
    std::string current = path;
    struct stat info {};
    for (int links = 0;; ++links) {
        if (links > kMaxSymlinks) return cannotWrite(path, ELOOP);
        if (namesADescriptor(current)) {
            if (::stat(current.c_str(), &info) != 0) return cannotWrite(path, errno);
            if (S_ISDIR(info.st_mode)) return cannotWrite(path, EISDIR);
            if (::access(current.c_str(), W_OK) != 0) return cannotWrite(path, errno);
            target.file = current;
            target.writeThrough = true;
            target.exists = true;
            target.device = info.st_dev;
            target.inode = info.st_ino;
            return {};
        }
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno != ENOENT) return cannotWrite(path, errno);
            break;  // a new file (or a dangling link's target): its folder must take it
        }
        if (!S_ISLNK(info.st_mode)) {
            target.exists = true;
            break;
        }
        // Followed only where the system would follow it for the shell's ">"
        // (fs.protected_symlinks), whatever this machine's setting: a link that another user
        // planted in a shared folder would have us replace a file of ours it names.
        if (std::string why = whyNotFollowed(current, info); !why.empty()) {
            return why.insert(0, "cannot write " + path + ": ");
        }
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return cannotWrite(path, errno);
        link.resize(static_cast<std::size_t>(length));
        current = link.starts_with('/') ? link : folderOf(current).append("/").append(link);
    }

    const std::string folder = folderOf(current);
    if (target.exists) {
        if (S_ISDIR(info.st_mode)) return cannotWrite(path, EISDIR);
        if (std::string why = whyNotOpenedInSticky(folder, info); !why.empty()) {
            return "cannot write " + path + ": " + why;
        }
        if (S_ISSOCK(info.st_mode)) return cannotWrite(path, ENXIO);
        // Written as the shell would: a file it could not write is not replaced either.
        if (::access(current.c_str(), W_OK) != 0) return cannotWrite(path, errno);
        target.device = info.st_dev;
        target.inode = info.st_ino;
        target.writeThrough = !S_ISREG(info.st_mode);
        // An append-only file can be neither replaced nor emptied.
        if (!target.writeThrough && (inodeFlags(current, false) & kAppendOnlyFlag) != 0) {
            return cannotWrite(path, EPERM);
        }
    } else {
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0) return cannotWrite(path, errno);
        if (!S_ISDIR(folderInfo.st_mode)) return cannotWrite(path, ENOTDIR);
    }
    target.file = resolvedFolder(folder) + "/" + nameOf(current);
    if (target.writeThrough) return {};
    // The folder's own rules first, so a folder that lets nothing go gets no temporary at all:
    // an existing file there is written in place, a new one could never be given its name.
    if (std::string why = whyFolderKeepsNames(folderOf(target.file)); !why.empty()) {
        if (!target.exists) {
            return "cannot write " + path + ": " + why + ", so no new file there can take a name";
        }
        target.inPlace = true;
        target.inPlaceWhy = std::move(why);
        return {};
    }
    bool probeLeft = false;
    if (const int error = probeFolder(target.file, probeLeft); error != 0) {
        // A folder that lets a file in but not out again: a temporary could not be renamed
        // either.
        if (probeLeft && !target.exists) {
            return "cannot write " + path + ": its folder lets no file be removed (" +
                   std::strerror(error) + ")";
        }
        if (!target.exists || (!probeLeft && error != EACCES && error != EPERM)) {
            return cannotWrite(path, error);
        }
        target.inPlace = true;
        target.inPlaceWhy =
            probeLeft ? "its folder lets no file be removed" : "its folder takes no new file";
    } else if (target.exists) {
        target.inPlaceWhy = whyNotReplaceable(target.file, info);
        target.inPlace = !target.inPlaceWhy.empty();
    }
    return {};
}

bool sameOutputFile(const OutputTarget& a, const OutputTarget& b) {
    if (a.exists && b.exists) return a.device == b.device && a.inode == b.inode;
    return !a.exists && !b.exists && a.file == b.file;
}

bool outputIsFile(const OutputTarget& target, const std::string& path) {
    struct stat info {};
    return target.exists && ::stat(path.c_str(), &info) == 0 && info.st_dev == target.device &&
           info.st_ino == target.inode;
}

void removeStaleTemporaries(const std::string& file) {
    const std::string folder = folderOf(file);
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) return;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        if (atomic_file_rules::temporaryProcess(entry->d_name) == 0) continue;
        struct stat info {};
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            atomic_file_rules::isStaleTemporary(entry->d_name, now - info.st_mtime, processRuns)) {
            ::unlinkat(::dirfd(listing), entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

// One short wait for a FIFO's reader (to open it, or to make room in it when `fd` is open):
// false when it is time to give up. `sinceSeconds` is when the reader last took something, or
// when the wait began.
bool AtomicFile::keepWaiting(double sinceSeconds, int fd) {
    pollfd room{fd, POLLOUT, 0};
    if (pump_ && !pumpEnded_) {
        pumpEnded_ = !pump_();
        if (fd >= 0) ::poll(&room, 1, 0);
    } else {
        ::poll(&room, fd >= 0 ? 1 : 0, kWaitRoundMs);  // a signal ends it at once
    }
    return mayGoOnWaiting(sinceSeconds);
}

std::string AtomicFile::open(const std::string& path, bool replaceExisting) {
    reset(path, replaceExisting);
    OutputTarget target;
    if (!replaceExisting) {
        // A name that is taken, by a link too, is not ours: the file is never written there.
        struct stat info {};
        commitErrno_ = ::lstat(path.c_str(), &info) == 0 ? EEXIST : errno;
        if (commitErrno_ != ENOENT) return cannotWrite(path, commitErrno_);
        commitErrno_ = 0;
    }
    if (std::string error = checkOutputTarget(path, target); !error.empty()) return error;
    file_ = target.file;
    if (!replaceExisting) file_ = resolvedFolder(folderOf(path)) + "/" + nameOf(path);
    toReader_ = target.writeThrough;
    regular_ = !target.writeThrough;
    if (target.writeThrough) {
        // Not blocking: a FIFO without a reader is waited for here, in rounds that a stop ends.
        // Appending keeps what the shell's own redirection of a descriptor wrote before.
        const double since = steadySeconds();
        while (true) {
            // O_CREAT as the shell's ">": the system's rules for opening in a sticky folder
            // apply (an existing file is not made anew).
            fd_ = ::open(file_.c_str(),
                         O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_CREAT, 0666);
            if (fd_ >= 0) break;
            if (errno != ENXIO && errno != EINTR) return cannotWrite(path_, errno);
            if (!keepWaiting(since, -1)) {
                stopped_ = true;
                commitErrno_ = EINTR;
                return "cannot write " + path_ + ": stopped while waiting for a reader";
            }
        }
        return {};
    }
    if (target.inPlace) {
        fd_ = ::open(file_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC | O_CREAT, 0666);
        if (fd_ < 0) return cannotWrite(path_, errno);
        return {};
    }
    temporary_ = temporaryPattern(file_);
    writtenSeconds_ = atomic_file_rules::steadySeconds();
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        return cannotWrite(path_, error);
    }
    // The new file gets the old one's owner, where allowed, and at commit its mode: a change
    // of owner, and a write by a program that may not keep them, clear the set-user-ID and
    // set-group-ID bits, so the mode is set after the last write.
    struct stat old {};
    if (target.exists && ::stat(file_.c_str(), &old) == 0) {
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file stays the writer's, as a copy would.
        }
        mode_ = old.st_mode & 07777;
    } else {
        mode_ = 0666 & ~currentUmask();
    }
    ::fchmod(fd_, mode_ & 0777);
    return {};
}

// Writes out the buffer; with `mayKeep`, what a FIFO has no room for stays in it. False on a
// fault (kept in fault_).
bool AtomicFile::flushBuffer(bool mayKeep) {
    std::size_t done = 0;
    double since = steadySeconds();
    while (done < buffer_.size()) {
        const ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
            since = steadySeconds();
            continue;
        }
        if (written < 0 && errno != EAGAIN && errno != EINTR) {
            fail(errno);
            break;
        }
        if (written < 0 && errno == EAGAIN && mayKeep) break;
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
    if (fault_.empty() && !temporary_.empty() && ::fchmod(fd_, mode_) != 0) fail(errno);
    if (fault_.empty() && regular_ && ::fsync(fd_) != 0) fail(errno);
    if (::close(fd_) != 0 && errno != EINTR) fail(errno);
    fd_ = -1;
    if (!temporary_.empty()) {
        if (fault_.empty()) {
            const int error = replaceExisting_
                                  ? (::rename(temporary_.c_str(), file_.c_str()) == 0 ? 0 : errno)
                                  : renameNoReplace(temporary_, file_);
            if (error != 0) fail(error);
        }
        if (!fault_.empty()) ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    buffer_.clear();
    if (fault_.empty()) return {};
    return "cannot write " + path_ + ": " + fault_;
}

void AtomicFile::abandon() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    buffer_.clear();
}

#include "services/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// Linux gives up after this many symlinks in a row, and so do we.
constexpr int kMaxSymlinks = 40;
// Written out in pieces of this size, so a long trace costs few system calls.
constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;
// The temporary's name keeps this much of the file's name, so a name near the system's limit
// still has room for the rest.
constexpr std::size_t kNameKeptInTemporary = 32;

std::string cannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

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

// Makes and removes a file in `folder`: 0 if a temporary can be made there, else errno.
int probeFolder(const std::string& folder) {
    std::string name = folder + "/.morvax-probe-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    ::unlink(name.c_str());
    return 0;
}

// Writes all of `bytes` to `fd`, through interruptions; 0 or errno.
int writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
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

mode_t currentUmask() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

}  // namespace

std::string checkOutputTarget(const std::string& path, OutputTarget& target) {
    target = OutputTarget{};
    target.path = path;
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
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), link.data(), link.size());
        if (length < 0) return cannotWrite(path, errno);
        link.resize(static_cast<std::size_t>(length));
        current = link.starts_with('/') ? link : folderOf(current).append("/").append(link);
    }

    const std::string folder = folderOf(current);
    if (target.exists) {
        if (S_ISDIR(info.st_mode)) return cannotWrite(path, EISDIR);
        if (S_ISSOCK(info.st_mode)) return cannotWrite(path, ENXIO);
        // Written as the shell would: a file it could not write is not replaced either.
        if (::access(current.c_str(), W_OK) != 0) return cannotWrite(path, errno);
        target.device = info.st_dev;
        target.inode = info.st_ino;
        target.writeThrough = !S_ISREG(info.st_mode);
    } else {
        struct stat folderInfo {};
        if (::stat(folder.c_str(), &folderInfo) != 0) return cannotWrite(path, errno);
        if (!S_ISDIR(folderInfo.st_mode)) return cannotWrite(path, ENOTDIR);
    }
    if (!target.writeThrough) {
        if (const int error = probeFolder(folder); error != 0) return cannotWrite(path, error);
    }
    target.file = resolvedFolder(folder) + "/" + nameOf(current);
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
        // Appending keeps what the shell's own redirection of a descriptor wrote before.
        do {
            fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0) return cannotWrite(path_, errno);
        return {};
    }
    const std::string name = nameOf(file_);
    temporary_ = folderOf(file_) + "/." + name.substr(0, kNameKeptInTemporary) + ".tmp-XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        const int error = errno;
        temporary_.clear();
        return cannotWrite(path_, error);
    }
    // The new file gets the old one's mode (and owner, where allowed), or the usual new mode.
    struct stat old {};
    if (target.exists && ::stat(file_.c_str(), &old) == 0) {
        ::fchmod(fd_, old.st_mode & 07777);
        if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
            // Not ours to give away: the file stays the writer's, as a copy would.
        }
    } else {
        ::fchmod(fd_, 0666 & ~currentUmask());
    }
    return {};
}

void AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || !fault_.empty()) return;
    buffer_.append(bytes);
    // A device or FIFO gets each line as it comes, so its reader follows the run live (the
    // page shows the trace in its console that way).
    const bool lineForReader = temporary_.empty() && bytes.ends_with('\n');
    if (buffer_.size() >= kBufferBytes || lineForReader) flushBuffer();
}

void AtomicFile::flushBuffer() {
    if (const int error = writeAll(fd_, buffer_); error != 0 && fault_.empty()) {
        fault_ = std::strerror(error);
        commitErrno_ = error;
    }
    buffer_.clear();
}

std::string AtomicFile::commit() {
    if (fd_ < 0) return fault_.empty() ? std::string() : "cannot write " + path_ + ": " + fault_;
    if (fault_.empty()) flushBuffer();
    if (fault_.empty() && !temporary_.empty() && ::fsync(fd_) != 0) {
        commitErrno_ = errno;
        fault_ = std::strerror(errno);
    }
    if (::close(fd_) != 0 && fault_.empty() && errno != EINTR) {
        commitErrno_ = errno;
        fault_ = std::strerror(errno);
    }
    fd_ = -1;
    if (!temporary_.empty()) {
        if (fault_.empty()) {
            const int error = replaceExisting_
                                  ? (::rename(temporary_.c_str(), file_.c_str()) == 0 ? 0 : errno)
                                  : renameNoReplace(temporary_, file_);
            if (error != 0) {
                commitErrno_ = error;
                fault_ = std::strerror(error);
            }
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

std::string writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile file;
    if (std::string error = file.open(path); !error.empty()) return error;
    file.write(bytes);
    return file.commit();
}

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What stands at an output's name, found before anything is written to it.
struct OutputTarget {
    std::string path;           // as the user named it, for messages
    std::string file;           // the file that is written: the end of any symlinks
    bool writeThrough = false;  // an existing device, FIFO or open descriptor: written, as the
                                // shell's ">" writes it, never replaced
    bool exists = false;
    // The existing file's identity: its device and inode (on Windows its volume's serial
    // number and its file index).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Finds what writing `path` as an output file would write, and checks that it can be written:
// a directory, a missing or unwritable folder or a name too long fail here, before a run.
// Returns "" or "cannot write PATH: why".
std::string checkOutputTarget(const std::string& path, OutputTarget& target);

// True when two targets are the same file: the same device and inode where the file exists,
// the same resolved name where it does not yet.
bool sameOutputFile(const OutputTarget& a, const OutputTarget& b);

// True when the existing file at `path` (the recording that --play reads) is the file that
// `target` would write.
bool outputIsFile(const OutputTarget& target, const std::string& path);

// An output file that appears whole or not at all. A regular file (new or existing) is written
// to a temporary file of a unique name in its own folder, synced and renamed over its name;
// anything that ends before commit() removes the temporary. A symlink's target is written and
// the link stays. A device, a FIFO or a descriptor such as /dev/stdout is written through.
class AtomicFile {
  public:
    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { abandon(); }

    // Opens the output `path`; with `replaceExisting` false, commit() fails rather than
    // replace a file that exists by then. Returns "" or "cannot write PATH: why".
    std::string open(const std::string& path, bool replaceExisting = true);
    // Appends `bytes`; a fault is kept and reported by commit().
    void write(std::string_view bytes);
    // Writes out what is buffered, syncs and gives the file its name. Returns "" or a message;
    // either way nothing temporary remains.
    std::string commit();
    // Drops an unfinished output: the temporary is removed (a device keeps what it got).
    void abandon();
    bool isOpen() const { return fd_ >= 0; }
    // The errno of the last failed commit(), for a caller that tries another name on EEXIST.
    int commitErrno() const { return commitErrno_; }

  private:
    void flushBuffer();

    std::string path_;
    std::string file_;
    std::string temporary_;  // empty when written through
    int fd_ = -1;
    bool replaceExisting_ = true;
    int commitErrno_ = 0;
    std::string buffer_;
    std::string fault_;
};

// Writes `bytes` as the whole output `path` through an AtomicFile; "" or a message.
std::string writeFileAtomically(const std::string& path, std::string_view bytes);

#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// What stands at an output's name, found before anything is written to it.
struct OutputTarget {
    std::string path;           // as the user named it, for messages
    std::string file;           // the file that is written: the end of any symlinks
    bool writeThrough = false;  // an existing device, FIFO or open descriptor: written, as the
                                // shell's ">" writes it, never replaced
    // An existing regular file that may be written but not replaced (another user's file in a
    // sticky folder, a folder that takes no new file): emptied and written in place, as the
    // shell's ">" would; `inPlaceWhy` says why, for the one line that tells the user.
    bool inPlace = false;
    std::string inPlaceWhy;
    bool exists = false;
    // The existing file's identity: its device and inode (on Windows its volume's serial
    // number and its file index).
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// Finds what writing `path` as an output file would write, and checks that it can be written
// as it will be: a temporary is made in the file's folder, and an existing file must pass the
// rules a rename over it must pass (a sticky folder, an append-only file). A directory, a
// missing or unwritable folder or a name too long fail here, before a run.
// Returns "" or "cannot write PATH: why".
std::string checkOutputTarget(const std::string& path, OutputTarget& target);

// True when two targets are the same file: the same device and inode where the file exists,
// the same resolved name where it does not yet.
bool sameOutputFile(const OutputTarget& a, const OutputTarget& b);

// True when the existing file at `path` (the recording that --play reads) is the file that
// `target` would write.
bool outputIsFile(const OutputTarget& target, const std::string& path);

// The temporaries of this program are named ".NAME.morvax-tmp-XXXXXX" (NAME: the start of the
// output's name). Removes those of ours (owned by this user) in the folder of `file` that are
// older than a day: left by an end nothing can catch (SIGKILL, a power cut).
void removeStaleTemporaries(const std::string& file);

// An output file that appears whole or not at all. A regular file (new or existing) is written
// to a temporary file in its own folder, synced and renamed over its name; anything that ends
// before commit() removes the temporary. A symlink's target is written and the link stays. A
// device, a FIFO or a descriptor such as /dev/stdout is written through; a file that may not
// be replaced is written in place (see OutputTarget::inPlace).
//
// Nothing waits without end: a FIFO is opened without blocking and waited for (its reader, or
// room in it) in short rounds. A wait gives up once a stop is requested (platform/
// stop_request.h) or the pump says so, and the reader has taken nothing for kStallSeconds; the
// output then fails with stopped() true. Every other fault is kept, and ends the output too.
class AtomicFile {
  public:
    // How long a reader may take nothing, after a stop was asked for, before the output gives up.
    static constexpr double kStallSeconds = 0.5;
    // With a pump, a reader that lags keeps up to this much waiting in memory before a write waits.
    static constexpr std::size_t kMaxPendingBytes = 64u << 20;

    AtomicFile() = default;
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile() { abandon(); }

    // Called between the short waits for a reader, in place of sleeping (a window handles its
    // events there, so it stays responsive); false when the user ended the run, which then
    // counts as a stop request. With a pump, write() never waits while the reader lags behind
    // by less than kMaxPendingBytes. Set it before open().
    void setWaitPump(std::function<bool()> pump) { pump_ = std::move(pump); }

    // Opens the output `path`; with `replaceExisting` false, a name that exists (as anything,
    // a dangling link too) is never written, and neither is one that a file takes by commit().
    // Returns "" or "cannot write PATH: why".
    std::string open(const std::string& path, bool replaceExisting = true);
    // Appends `bytes`; false once the output has failed (the fault is reported by commit()),
    // so a caller can end the run at once.
    bool write(std::string_view bytes);
    // Writes out what is buffered, syncs and gives the file its name. Returns "" or a message;
    // either way nothing temporary remains.
    std::string commit();
    // Drops an unfinished output: the temporary is removed (a device keeps what it got).
    void abandon();
    bool isOpen() const { return fd_ >= 0; }
    // The errno of the last failed open() or commit() (EEXIST for a name that is taken), for a
    // caller that tries another name.
    int commitErrno() const { return commitErrno_; }
    // True when the output failed because a stop came while it waited for its reader.
    bool stopped() const { return stopped_; }

  private:
    // Forgets the last output and starts on `path`.
    void reset(const std::string& path, bool replaceExisting);
    bool flushBuffer(bool mayKeep);
    bool keepWaiting(double sinceSeconds, int fd);
    // After a round of waiting: false once a stop was asked for and the reader has taken
    // nothing since `sinceSeconds` for kStallSeconds.
    bool mayGoOnWaiting(double sinceSeconds) const;
    void fail(int error);

    std::function<bool()> pump_;
    bool pumpEnded_ = false;
    std::string path_;
    std::string file_;
    std::string temporary_;  // empty when written through or in place
    int fd_ = -1;
    bool toReader_ = false;  // a FIFO, device or descriptor: gets each line as it comes
    bool regular_ = false;   // synced at commit
    bool replaceExisting_ = true;
    bool stopped_ = false;
    int commitErrno_ = 0;
    unsigned mode_ = 0;          // the replacement's mode bits, set at commit after the last write
    double writtenSeconds_ = 0;  // when the buffer was last written out (steady clock)
    std::string buffer_;
    std::string fault_;
};

// Writes `bytes` as the whole output `path` through an AtomicFile; "" or a message.
std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                std::function<bool()> waitPump = {});

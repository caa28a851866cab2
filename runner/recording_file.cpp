/*
 * Turns a recording file into a key script. The opened file is refused early when it is a
 * directory or too large, then passes in pieces to a RecordingReader, whose finish gives the
 * script or the error. Failures come back as an exit code with a message.
 */
#include "runner/recording_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/input_file.h"
#include "platform/stop_request.h"

namespace {

constexpr std::size_t kPieceBytes = std::size_t{64} * 1024;

// The shift turns bytes into whole MiB: 16777216 >> 20 is 16.
std::string tooLarge(const std::string& path) {
    return path + ": larger than " + std::to_string(kMaxRecordingBytes >> 20) +
           " MiB, the most a recording may be";
}

// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

Result<PlayedRecording> readRecordingFile(const std::string& path,
                                          const std::function<void(std::string_view)>& seePiece) {
    // A stop request outranks the system's error: the run then ends with the signal's exit code
    // and no message.
    auto cannotRead = [&](int code) {
        if (stopRequest() != 0) return stoppedBySignal();
        return Failure{kExitFileOrDisplay, "cannot read " + path + ": " + std::strerror(code)};
    };
    Descriptor file{openInputFile(path)};
    if (file.fd < 0) return cannotRead(errno);
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return cannotRead(errno);
    if (S_ISDIR(info.st_mode)) return cannotRead(EISDIR);
    // A regular file shows its size at once; a pipe or a device only as it is read.
    if (S_ISREG(info.st_mode) && info.st_size > kMaxRecordingBytes) {
        return Failure{kExitBadInput, tooLarge(path)};
    }
    RecordingReader reader;
    std::array<char, kPieceBytes> piece;
    long long total = 0;
    while (true) {
        const long long got = readInputFile(file.fd, piece.data(), piece.size());
        if (got < 0) {
            // An interrupted reading is tried again unless a stop was requested.
            if (errno == EINTR && stopRequest() == 0) continue;  // a signal ends the reading
            return cannotRead(errno);
        }
        if (got == 0) break;
        total += got;
        // Counts what really arrives, so a pipe or a growing file is stopped too, before the piece
        // goes further.
        if (total > kMaxRecordingBytes) return Failure{kExitBadInput, tooLarge(path)};
        const std::string_view read(piece.data(), static_cast<std::size_t>(got));
        if (seePiece) seePiece(read);
        // A refusal ends the reading early; finish still gives the outcome.
        if (!reader.feed(read)) break;
    }
    KeyScriptParse parsed = reader.finish();
    if (!parsed.script) return Failure{kExitBadInput, path + ": " + parsed.error};
    return PlayedRecording{std::move(*parsed.script), parsed.language};
}

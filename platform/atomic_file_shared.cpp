// The atomic writer's passages that are the same on every system; the twins atomic_file.cpp
// and atomic_file_windows.cpp hold the system calls.
#include <chrono>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/atomic_file_rules.h"
#include "platform/stop_request.h"

namespace atomic_file_rules {

std::string temporaryStem(std::string_view fileName, std::uint64_t processId) {
    return "." + std::string(fileName.substr(0, kNameKeptInTemporary)) +
           std::string(kTemporaryMark) + std::to_string(processId) + "-";
}

std::uint64_t temporaryProcess(std::string_view name) {
    const std::size_t mark = name.rfind(kTemporaryMark);
    if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return 0;
    std::string_view rest = name.substr(mark + kTemporaryMark.size());
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 10) return 0;
    std::uint64_t processId = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') return 0;
        processId = processId * 10 + static_cast<std::uint64_t>(c - '0');
    }
    rest.remove_prefix(dash + 1);
    if (rest.size() != kTemporaryRandomChars) return 0;
    for (const char c : rest) {
        const bool letterOrDigit =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) return 0;
    }
    return processId;
}

bool isStaleTemporary(std::string_view name, std::int64_t ageSeconds,
                      bool (*processRuns)(std::uint64_t processId)) {
    const std::uint64_t processId = temporaryProcess(name);
    return processId != 0 && ageSeconds > kStaleTemporarySeconds && !processRuns(processId);
}

std::string cannotWrite(const std::string& path, int error) {
    return "cannot write " + path + ": " + std::strerror(error);
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace atomic_file_rules

using atomic_file_rules::kBufferBytes;

void AtomicFile::fail(int error) {
    if (!fault_.empty()) return;
    fault_ = std::strerror(error);
    commitErrno_ = error;
}

void AtomicFile::reset(const std::string& path, bool replaceExisting) {
    abandon();
    path_ = path;
    replaceExisting_ = replaceExisting;
    fault_.clear();
    buffer_.clear();
    commitErrno_ = 0;
    stopped_ = false;
    pumpEnded_ = false;
}

bool AtomicFile::mayGoOnWaiting(double sinceSeconds) const {
    const bool stopAsked = stopRequest() != 0 || pumpEnded_;
    return !stopAsked || atomic_file_rules::steadySeconds() - sinceSeconds < kStallSeconds;
}

bool AtomicFile::write(std::string_view bytes) {
    if (fd_ < 0 || !fault_.empty()) return fault_.empty();
    buffer_.append(bytes);
    // A device, FIFO or pipe gets each line as it comes, so its reader follows the run live
    // (the page shows the trace in its console that way).
    const bool lineForReader = toReader_ && bytes.ends_with('\n');
    // A long, quiet session writes its temporary now and then, so it is never taken for one
    // that an earlier run left.
    const double now = atomic_file_rules::steadySeconds();
    const bool refresh =
        !temporary_.empty() && now - writtenSeconds_ > atomic_file_rules::kTemporaryFreshSeconds;
    if (buffer_.size() >= kBufferBytes || lineForReader || refresh) {
        writtenSeconds_ = now;
        // With a pump, what the reader cannot take yet waits here, up to a limit.
        flushBuffer(pump_ && buffer_.size() < kMaxPendingBytes);
    }
    return fault_.empty();
}

std::string writeFileAtomically(const std::string& path, std::string_view bytes,
                                std::function<bool()> waitPump) {
    AtomicFile file;
    file.setWaitPump(std::move(waitPump));
    if (std::string error = file.open(path); !error.empty()) return error;
    file.write(bytes);
    return file.commit();
}

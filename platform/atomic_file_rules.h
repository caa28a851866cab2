#pragma once

// What the atomic writer does alike on every system (atomic_file_shared.cpp), for its two
// twins: the temporaries' names, when one is stale, the messages, the clock of its waits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace atomic_file_rules {

// Written out in pieces of this size, so a long trace costs few system calls.
inline constexpr std::size_t kBufferBytes = std::size_t{64} * 1024;
// The temporary's name keeps this much of the file's name, so a name near the system's limit
// still has room for the rest.
inline constexpr std::size_t kNameKeptInTemporary = 32;
inline constexpr std::string_view kTemporaryMark = ".morvax-tmp-";
inline constexpr std::size_t kTemporaryRandomChars = 6;  // mkostemp's XXXXXX
// A temporary of ours this old is left from an earlier run.
inline constexpr std::int64_t kStaleTemporarySeconds = std::int64_t{24} * 60 * 60;
// A running session writes its temporary at least this often, so it never looks stale.
inline constexpr double kTemporaryFreshSeconds = 60.0 * 60;

// ".NAME.morvax-tmp-PID-" for the file named NAME, written by the process PID: a temporary's
// name but its random letters.
std::string temporaryStem(std::string_view fileName, std::uint64_t processId);
// The process that made the temporary `name` (".NAME.morvax-tmp-PID-" and six letters or
// digits, NAME not empty), or 0 when the name is not one of ours: a file of the user's that
// merely looks like one (".notes.morvax-tmp-BBBBBB") never is.
std::uint64_t temporaryProcess(std::string_view name);
// True when the file `name`, last written `ageSeconds` ago, is a temporary of ours that an
// earlier run left: named so, older than a day and made by a process that no longer runs
// (`processRuns` says whether it does). The caller checks that it is a plain file of this
// user's.
bool isStaleTemporary(std::string_view name, std::int64_t ageSeconds,
                      bool (*processRuns)(std::uint64_t processId));

// "cannot write PATH: " and the C library's words for `error`.
std::string cannotWrite(const std::string& path, int error);

// The monotonic clock of the waits for a reader, in seconds.
double steadySeconds();

}  // namespace atomic_file_rules

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runner/outcome.h"
#include "services/key_script.h"

// A save is a recording: the keys of a run so far, which replay it exactly. Its first comment
// lines say what it is, so a program can tell its own saves and a damaged one:
//   # morvax key recording
//   # save: morvax 1.4.0
//   # poll: 51234
//   # place: room 3
//   # keys: 412 7c0e93a1
// "poll" is the number of polls done when it was made (where loading goes on live), "place"
// the room or screen then, "keys" the number of keys and a check over them.

// What a save says of itself.
struct SaveFacts {
    std::string program;  // "morvax"
    std::string version;  // "1.4.0"
    std::int64_t poll = 0;
    std::string place;  // "room 3", "title"; "" when the program has told none
};

// The text of a save of `keys` (those up to facts.poll are written), given the recording that
// formatRecording makes of them: the facts' lines come right after its first line.
std::string formatSave(const KeyScript& keys, std::string_view recordingText,
                       const SaveFacts& facts);

// Keeps the comment lines at the head of a recording (before its first key line) as it is read
// piece by piece, each without its "#" and outer blanks, a few of them at most.
class RecordingHead {
  public:
    void feed(std::string_view piece);
    const std::vector<std::string>& comments() const { return comments_; }

  private:
    void endLine();
    std::vector<std::string> comments_;
    std::string line_;
    bool done_ = false;
    bool lineTooLong_ = false;
};

// Where a recording read for --continue or loaded as a save goes on: its keys and the poll it
// ends at (a save's own poll; else its last key's). The facts when it is a save.
struct ContinuePoint {
    KeyScript script;
    std::int64_t endPoll = 0;
    std::optional<SaveFacts> save;
};

// The point to continue `script` from, read with the comments of its head: a save is checked
// against them and refused (exit 2, "a save of lesen, not of morvax", "made by morvax 2.0, newer
// than this 1.4.0", "damaged: ...") when it is not one this program can load.
Result<ContinuePoint> continuePointOf(KeyScript script, const std::vector<std::string>& comments,
                                      std::string_view program, std::string_view version);

// The keys of `script` up to poll `poll`.
KeyScript cutAt(const KeyScript& script, std::int64_t poll);

// `first`'s keys, then `then`'s moved on by `afterPoll` polls (its poll 1 is afterPoll + 1).
KeyScript joined(const KeyScript& first, const KeyScript& then, std::int64_t afterPoll);

// The check over a script's keys that its save names (FNV-1a over each key's poll and bytes).
std::uint32_t keysCheck(const KeyScript& script);

// -1, 0 or 1 as dotted version `a` is older, the same or newer than `b` ("1.10" after "1.9").
int compareVersions(std::string_view a, std::string_view b);

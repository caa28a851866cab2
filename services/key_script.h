#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/language.h"

// A key that arrives at a given poll: polls are counted from 1 over the whole run, empty or
// not, so the same script gives the same game (every random draw happens in program order).
struct ScriptedKey {
    std::int64_t poll = 0;
    std::string key;  // as KeyQueue holds it: one byte, or "\0" and a scan code
};

// Keys by poll, in increasing poll order, kept compact: each key is the distance of its poll
// from the previous key's (a variable-length number, one byte for the next few hundred polls)
// and its one or two bytes, so a long recording costs a few bytes a key.
class KeyScript {
  public:
    KeyScript() = default;
    KeyScript(const std::vector<ScriptedKey>& keys);  // NOLINT: written as a list in tests

    // Appends `key` at `poll`, which must lie after the last key's poll.
    void append(std::int64_t poll, std::string_view key);
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    std::int64_t lastPoll() const { return lastPoll_; }
    // The memory the keys take, in bytes.
    std::size_t storedBytes() const { return bytes_.capacity(); }
    // Every key, unpacked, in order.
    std::vector<ScriptedKey> keys() const;

    // Walks the keys in order: current() is valid until done().
    class Reader {
      public:
        explicit Reader(const KeyScript& script);
        bool done() const { return left_ == 0; }
        const ScriptedKey& current() const { return current_; }
        void next();

      private:
        void decode();
        const KeyScript* script_;
        std::size_t offset_ = 0;
        std::size_t left_;
        ScriptedKey current_;
    };

  private:
    std::string bytes_;
    std::size_t count_ = 0;
    std::int64_t lastPoll_ = 0;
};

// What a key text or a recording may hold at most. A run beyond these is no real one, and
// no count can overflow within them.
struct KeyScriptLimits {
    std::int64_t maxKeys = std::int64_t{1} << 24;  // 16777216 keys
    std::int64_t maxPollsPerLine = 1'000'000'000;  // the N of one "+N KEYS" line
    // The poll of the last key: 2^62.
    std::int64_t maxTotalPolls = std::numeric_limits<std::int64_t>::max() / 2 + 1;
};
inline constexpr KeyScriptLimits kKeyScriptLimits{};
// The largest recording file that is read, in bytes (64 MiB).
inline constexpr std::int64_t kMaxRecordingBytes = std::int64_t{64} << 20;

// The result of reading a key text or a recording: the script, or what is wrong and where.
struct KeyScriptParse {
    std::optional<KeyScript> script;
    std::string error;  // "position 7: ..." or "line 3: ..." when script is empty
    // What the recording's language line said ("# language: en"), none when it has none.
    std::optional<Language> language;
};

// Reads a --keys text: one key per poll from poll 1 on. "\n" Enter, "\b" Backspace, "\e" Escape,
// "\\" a backslash, "\xHH" the key with CP437 code HH; UTF-8 letters are their CP437 keys.
KeyScriptParse parseKeyText(std::string_view text, const KeyScriptLimits& limits = {});

// Reads a recording. A recording is text, one entry a line (ended by LF, CRLF or a bare CR; a
// UTF-8 byte-order mark at the start is skipped):
//   - a line whose first non-blank character is "#" is a comment; blank lines are ignored;
//   - every other line is "+N KEYS": N polls without a key (N >= 0, decimal), then the keys of
//     KEYS on consecutive polls. KEYS is a --keys text without blanks (a space key is "\x20")
//     and follows "+N" after one or more blanks; anything after a blank behind KEYS is a comment.
// Polls count from 1 over the whole run, so "+0 xx" then "+3 -" types x at polls 1 and 2 and
// "-" at poll 6. formatRecording begins with the line "# morvax key recording"; reading does
// not need it. A comment line before the first key line that reads "# language: en" (or "de")
// gives the language the recording was made in; one without it was made in German. A
// malformed line gives "line L: ..." (L counts from 1), and so does a line that goes beyond
// `limits`.
KeyScriptParse parseRecording(std::string_view fileText, const KeyScriptLimits& limits = {});

// Reads a recording piece by piece as it comes from a file, holding no more than the keys
// read so far and a few bytes of the line being read; the same result as parseRecording on the
// whole text, however it is cut.
class RecordingReader {
  public:
    explicit RecordingReader(const KeyScriptLimits& limits = {}) : limits_(limits) {}
    // Reads the next piece; false once the recording is known to be malformed.
    bool feed(std::string_view piece);
    // Ends the reading: the script, or what is wrong and where.
    KeyScriptParse finish();

  private:
    enum class State { LineStart, Comment, Count, BeforeKeys, Keys, AfterKeys };
    void take(char c);
    void endLine();
    void readKeys(bool final);
    void endComment();
    void fail(const std::string& what);

    KeyScriptLimits limits_;
    KeyScript script_;
    State state_ = State::LineStart;
    std::string head_;  // the first bytes, until it is clear whether they are a BOM
    bool pastHead_ = false;
    bool afterCr_ = false;  // a CR ended the last line: an LF right after it belongs to it
    std::int64_t line_ = 1;
    std::int64_t count_ = 0;  // the N being read
    bool haveDigit_ = false;
    std::int64_t poll_ = 0;           // the poll of the last key
    std::string keys_;                // the unread rest of the line's KEYS
    std::int64_t keysCharacter_ = 0;  // characters of KEYS read before keys_
    bool sawKeyLine_ = false;         // the language line counts only above the first key line
    std::string comment_;             // the comment line being read, its first bytes only
    std::optional<Language> language_;
    std::string error_;
};

// Writes keys as a recording that parseRecording reads back to the same script; one made in
// English says so in its second line, "# language: en" (a German one has no language line).
std::string formatRecording(const KeyScript& script, Language language = Language::German);

// The language line of a recording made in `language` ("# language: en"), without its line end.
std::string recordingLanguageLine(Language language);

// One key written as in --keys ("p", "\n", "\x20" is written as a plain blank " ", ...).
std::string describeKey(std::string_view key);

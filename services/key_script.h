#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A key that arrives at a given poll: polls are counted from 1 over the whole run, empty or
// not, so the same script gives the same game (every random draw happens in program order).
struct ScriptedKey {
    long poll = 0;
    std::string key;  // as KeyQueue holds it
};

struct KeyScript {
    std::vector<ScriptedKey> keys;  // in increasing poll order
};

// The result of reading a key text or a recording: the script, or what is wrong and where.
struct KeyScriptParse {
    std::optional<KeyScript> script;
    std::string error;  // "position 7: ..." or "line 3: ..." when script is empty
};

// Reads a --keys text: one key per poll from poll 1 on. "\n" Enter, "\b" Backspace, "\e" Escape,
// "\\" a backslash, "\xHH" the key with CP437 code HH; UTF-8 letters are their CP437 keys.
KeyScriptParse parseKeyText(std::string_view text);

// Reads a recording. A recording is text, one entry a line (LF or CRLF):
//   - a line whose first non-blank character is "#" is a comment; blank lines are ignored;
//   - every other line is "+N KEYS": N polls without a key (N >= 0, decimal), then the keys of
//     KEYS on consecutive polls. KEYS is a --keys text without blanks (a space key is "\x20")
//     and follows "+N" after one or more blanks; anything after a blank behind KEYS is a comment.
// Polls count from 1 over the whole run, so "+0 xx" then "+3 -" types x at polls 1 and 2 and
// "-" at poll 6. formatRecording begins with the line "# morvax key recording"; reading does
// not need it. A malformed line gives "line L: ..." (L counts from 1).
KeyScriptParse parseRecording(std::string_view fileText);

// Writes keys as a recording that parseRecording reads back to the same script.
std::string formatRecording(const KeyScript& script);

// One key written as in --keys ("p", "\n", "\x20" is written as a plain blank " ", ...).
std::string describeKey(std::string_view key);

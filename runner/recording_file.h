#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "runner/outcome.h"
#include "services/key_script.h"

// A recording as --play reads it: its keys, and the language its language line names.
struct PlayedRecording {
    KeyScript script;
    std::optional<Language> language;  // none: the recording names none (it is German)
};

// Reads the recording file `path` for --play, piece by piece (a recording of a million keys
// takes a few megabytes, never the file's size again). Fails with exit 1 when the file cannot
// be read (missing, unreadable, a directory), 2 when it is malformed or beyond the limits
// (kMaxRecordingBytes, KeyScriptLimits), with a message naming the file, or with the signal's
// ending when a signal stops a reading that waits (a FIFO's writer that writes nothing).
// `seePiece`, when given, sees every piece read, in order (a save's head is read so).
Result<PlayedRecording> readRecordingFile(
    const std::string& path, const std::function<void(std::string_view)>& seePiece = {});

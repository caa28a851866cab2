#pragma once

#include <string>

#include "services/key_script.h"

// Reads the recording file `path` for --play, piece by piece (a recording of a million keys
// takes a few megabytes, never the file's size again). Returns 0 with `script` set, 1 when the
// file cannot be read (missing, unreadable, a directory) or 2 when it is malformed or beyond
// the limits (kMaxRecordingBytes, KeyScriptLimits), with `error` set: a message naming the file.
int readRecordingFile(const std::string& path, KeyScript& script, std::string& error);

#pragma once

#include <functional>
#include <string_view>

#include "backends/window/window_backend.h"
#include "runner/command_line.h"
#include "services/console.h"
#include "services/language.h"

// The whole program's life on the platform: reads the command line, opens the window or the
// headless console, runs `program` on it, writes the requested outputs and gives the exit
// code: 0 done; 1 an input could not be read, an output could not be written or the display
// failed or was lost; 2 a bad command line, key text or recording, a recording beyond its
// limits, or outputs that would overwrite each other or the recording played; 128 + the
// signal's number when SIGINT, SIGTERM, SIGHUP or SIGQUIT ended the run (its outputs written).
// The program is handed its language: --language, else the settings file's [game] language (in
// a window), else German; a recording played (--play) decides for itself, as it was made.
using Program = std::function<void(Console& console, Language language)>;
int runProgram(int argc, char** argv, const ProgramInfo& info, const Program& program);

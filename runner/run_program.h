#pragma once

#include <functional>
#include <string_view>

#include "runner/command_line.h"
#include "services/backends/window_backend.h"
#include "services/console.h"

// The whole program's life on the platform: reads the command line, opens the window or the
// headless console, runs `program` on it, writes the requested outputs and gives the exit
// code (0 done, 1 a file or the display failed, 2 a bad command line, script or recording).
// A window shows `icon`, if it has one.
int runProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& program, double pollIntervalSeconds = 0.001,
               const WindowIcon& icon = {});

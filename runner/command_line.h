#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The platform's options, the same for both programs; with none, a window opens.
struct CommandLine {
    bool help = false;
    bool headless = false;
    std::optional<std::string> keys;        // --keys STRING (headless)
    int settlePolls = 200;                  // --settle N (headless)
    std::optional<std::string> screenshot;  // --screenshot FILE.png (headless)
    std::optional<std::string> framesDir;   // --frames DIR (headless)
    std::optional<std::string> tracePath;   // --trace FILE
    std::optional<std::string> recordPath;  // --record FILE (window)
    std::optional<std::string> playPath;    // --play FILE
    int scale = 0;                          // --scale N (window); 0 = fit the desktop
    bool mute = false;                      // --mute (window)
};

struct CommandLineParse {
    std::optional<CommandLine> commandLine;
    std::string error;  // one line naming the bad option or value
};

CommandLineParse parseCommandLine(const std::vector<std::string_view>& args);
std::string usageText(std::string_view programName);

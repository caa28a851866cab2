#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_backend.h"

// The saves of a window in their folder: F2's saves, the one kept before F4 loads, and the
// automatic save that ending the window keeps. Each is written whole or not at all; none is
// ever removed but the automatic save, which each ending replaces.

enum class SaveKind {
    Saved,       // F2: "morvax-2027-01-02-230501.save"
    BeforeLoad,  // the run F4 replaced: "morvax-2027-01-02-230501-before-load.save"
    Automatic,   // the window's ending: "morvax-autosave.save", one file
};

// The file name of a save of `kind` made at local time `when`; `copy` 2, 3, ... adds "-2", ...
// for another in the same second.
std::string saveFileName(std::string_view programName, SaveKind kind, const std::tm& when,
                         int copy = 1);

// A save written, or why not.
struct SaveWritten {
    std::string path;     // where it went
    std::string problem;  // "" when written
};

// Writes `text` into `folder` (made when missing) as a save of `kind` made at `when`: under the
// first free name, never over a file already there, but for the automatic save, which replaces
// its own file.
SaveWritten writeSave(const std::string& folder, std::string_view programName, SaveKind kind,
                      std::string_view text, const std::tm& when);

// The save F4 loads: the newest by time of the program's saves and its automatic save in
// `folder`, not those kept before a load; nothing when there is none.
std::optional<std::string> newestSave(const std::string& folder, std::string_view programName);

// The automatic save's path in `folder`, when there is one.
std::optional<std::string> automaticSave(const std::string& folder, std::string_view programName);

// The most a save may be, as a recording may.
inline constexpr std::size_t kMaxSaveBytes = std::size_t{64} << 20;

// Reads the save `path` whole; its text, or why not in `problem`.
std::optional<std::string> readSave(const std::string& path, std::string& problem);

// F2 in a window that keeps its saves in a folder: the run so far as a new save there. The
// title's message: "saved NAME", or "no save: why".
std::string saveIntoFolder(const WindowSaves& saves, std::string_view programName,
                           const std::tm& when);

// F4 so: the newest save is checked, the run it replaces kept as a save of its own, then it is
// loaded (`loading` true). The title's message: "loaded NAME", or why nothing was loaded (no
// save, one that cannot be read or loaded, the run replaced could not be kept).
std::string loadNewestFromFolder(const WindowSaves& saves, std::string_view programName,
                                 const std::tm& when, bool& loading);

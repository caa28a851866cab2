/*
 * Names, writes, finds and reads a program's save files, and builds the two key actions on top.
 * Saving and loading both write through writeSave(), which takes its names from saveFileName().
 * newestSave() recognises files by the same prefix and endings, so naming and search must change
 * together. Failures travel back as text, in a problem string or the returned message, and an
 * empty problem means success.
 */
#include "backends/window/saves_folder.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/atomic_file.h"
#include "platform/small_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kExtension = ".save";
constexpr std::string_view kBeforeLoad = "-before-load";
constexpr std::string_view kAutomatic = "-autosave";

// tm counts years from 1900 and months from 0. Six ints of at most 11 characters and four dashes
// make 70, so the buffer holds them.
std::string stamp(const std::tm& when) {
    char text[96];
    std::snprintf(text, sizeof text, "-%04d-%02d-%02d-%02d%02d%02d", when.tm_year + 1900,
                  when.tm_mon + 1, when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec);
    return text;
}

}  // namespace

std::string saveFileName(std::string_view programName, SaveKind kind, const std::tm& when,
                         int copy) {
    std::string name(programName);
    // The fixed name uses neither `when` nor `copy`, which is why automaticSave() can pass an
    // empty date.
    if (kind == SaveKind::Automatic)
        return name + std::string(kAutomatic) + std::string(kExtension);
    name += stamp(when);
    if (copy > 1) name += "-" + std::to_string(copy);
    // The suffix goes after the copy number, as in "-230501-2-before-load.save", because
    // newestSave() tells these files by their ending.
    if (kind == SaveKind::BeforeLoad) name += kBeforeLoad;
    return name + std::string(kExtension);
}

SaveWritten writeSave(const std::string& folder, std::string_view programName, SaveKind kind,
                      std::string_view text, const std::tm& when) {
    SaveWritten written;
    std::error_code fault;
    fs::create_directories(folder, fault);
    if (fault) {
        written.problem = "cannot make " + folder + ": " + fault.message();
        return written;
    }
    removeStaleTemporaries((fs::path(folder) / "x").string());
    // The first free name: one that a file (or a link, dangling or not) takes, now or
    // meanwhile, is never written, so no save replaces another.
    for (int copy = 1;; ++copy) {
        written.path = (fs::path(folder) / saveFileName(programName, kind, when, copy)).string();
        AtomicFile file;
        written.problem = file.open(written.path, kind == SaveKind::Automatic);
        if (written.problem.empty()) {
            file.write(text);
            written.problem = file.commit();
        }
        // Only a name already taken leads on to the next copy; success or another failure returns.
        // The automatic save returns at once, since its name ignores `copy` and would come out the
        // same each time.
        if (kind == SaveKind::Automatic || file.commitErrno() != EEXIST) return written;
    }
}

std::optional<std::string> newestSave(const std::string& folder, std::string_view programName) {
    std::optional<std::string> newest;
    std::string newestName;
    fs::file_time_type newestTime{};
    std::error_code fault;
    const std::string prefix = std::string(programName) + "-";
    // A folder that cannot be opened gives an empty loop, and so no save.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, fault)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(kExtension)) continue;
        // Loading writes such a file just before it replaces the run, so counting it here would
        // make the next load bring that run back.
        if (name.ends_with(std::string(kBeforeLoad) + std::string(kExtension))) continue;
        std::error_code ignored;
        if (!entry.is_regular_file(ignored)) continue;
        // A successful call clears the error, so the entries skipped are those whose time cannot
        // be read.
        const fs::file_time_type time = entry.last_write_time(ignored);
        if (ignored) continue;
        // The same time: the later name, which a second save of the same second has.
        if (!newest || time > newestTime || (time == newestTime && name > newestName)) {
            newest = entry.path().string();
            newestName = name;
            newestTime = time;
        }
    }
    return newest;
}

std::optional<std::string> automaticSave(const std::string& folder, std::string_view programName) {
    const fs::path path = fs::path(folder) / saveFileName(programName, SaveKind::Automatic, {});
    std::error_code fault;
    if (!fs::is_regular_file(path, fault)) return std::nullopt;
    return path.string();
}

std::optional<std::string> readSave(const std::string& path, std::string& problem) {
    SmallFileRead read = readSmallFile(path, kMaxSaveBytes);
    // `problem` is touched only on failure, and then never left empty, as callers put it into
    // their message.
    if (!read.text) problem = read.why.empty() ? "cannot read it" : read.why;
    return std::move(read.text);
}

std::string saveIntoFolder(const WindowSaves& saves, std::string_view programName,
                           const std::tm& when) {
    if (saves.folder.empty()) return "no save: no folder for saves (no home folder)";
    const SaveWritten written =
        writeSave(saves.folder, programName, SaveKind::Saved, saves.saveText(), when);
    if (!written.problem.empty()) return "no save: " + written.problem;
    // Called only once the file is written, and only when it is set.
    if (saves.saved) saves.saved();
    std::fprintf(stderr, "%s: saved %s\n", std::string(programName).c_str(), written.path.c_str());
    return "saved " + fs::path(written.path).filename().string();
}

std::string loadNewestFromFolder(const WindowSaves& saves, std::string_view programName,
                                 const std::tm& when, bool& loading) {
    loading = false;
    const std::optional<std::string> newest =
        saves.folder.empty() ? std::nullopt : newestSave(saves.folder, programName);
    if (!newest) return "no save to load";
    const std::string name = fs::path(*newest).filename().string();
    std::string problem;
    const std::optional<std::string> text = readSave(*newest, problem);
    if (!text) return "cannot load " + name + ": " + problem;
    // The check comes before the write below, so a save refused here leaves no before-load file
    // behind.
    if (problem = saves.check(*text); !problem.empty())
        return "cannot load " + name + ": " + problem;
    // The run replaced is kept first, so a load by mistake loses nothing.
    const SaveWritten kept =
        writeSave(saves.folder, programName, SaveKind::BeforeLoad, saves.saveText(), when);
    if (!kept.problem.empty()) return "not loaded: the game now cannot be kept: " + kept.problem;
    std::fprintf(stderr, "%s: kept %s, loading %s\n", std::string(programName).c_str(),
                 kept.path.c_str(), newest->c_str());
    saves.load(*text);
    loading = true;
    return "loaded " + name;
}

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runner/outcome.h"
#include "runner/rewind_pictures.h"
#include "runner/save_file.h"
#include "services/console.h"

// The saves of one run: the run so far as a save, loading one (the run starts again, replayed
// to the save's poll), the pictures to rewind through and going on from one of them. A save is
// the keys of the run so far; nothing of the program's state is written, so a save made here
// loads on every edition of the same version or a newer one.
class SaveSession {
  public:
    SaveSession(Console& console, std::string_view programName, std::string_view version,
                Language language = Language::German);
    SaveSession(const SaveSession&) = delete;
    SaveSession& operator=(const SaveSession&) = delete;

    // Keeps the pictures to rewind through from now on (a window does; headless, none are).
    void keepPictures();

    // The run so far as a save: its keys up to the polls done, headed by what it is.
    std::string saveText() const;
    // The room or screen the program is at, as its trace names it ("room 3", "title").
    const std::string& place() const { return place_; }
    // Says in the trace that the run was saved.
    void saved();

    // Where `text` (a save or a recording read from `name`) goes on, or why it cannot be loaded.
    Result<ContinuePoint> check(std::string_view text) const;
    // The run starts again from `point`, replayed to its end: "load POLL" in the trace.
    void load(ContinuePoint point);

    // Rewinding: false when there is no picture to go back to.
    bool beginRewind();
    // One picture further back: the picture now shown, or nothing at the oldest.
    const Framebuffer* stepBack(int& background);
    // Play goes on from the picture shown: the run starts again, replayed to its poll,
    // "rewind POLL" in the trace.
    void resumeRewind();
    const RewindPictures& pictures() const { return pictures_; }

  private:
    void watch(std::string_view line);

    Console& console_;
    std::string programName_;
    std::string version_;
    Language language_;
    std::string place_;
    RewindPictures pictures_;
};

// True for a trace line that names where the program is (a room, a screen) rather than what
// the console or the saves did (a key, a tone, a frame, a load).
bool namesAPlace(std::string_view traceLine);

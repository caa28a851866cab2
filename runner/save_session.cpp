/*
 * Links a running console to its saves and its rewind pictures. Trace lines keep place_ up to
 * date, and saveText joins it with the recorded keys and the polls done. Loading and rewinding
 * both end in requestReplay, with a script and the poll to replay to. A load passes through check
 * first; a rewind goes from beginRewind through stepBack to resumeRewind, and has pictures only
 * after keepPictures.
 */
#include "runner/save_session.h"

#include <array>

namespace {

// The first words of the trace lines that the console, the outputs and the saves write.
constexpr std::array<std::string_view, 9> kNotPlaces{"key",   "tone", "melody", "beep",  "line",
                                                     "frame", "save", "load",   "rewind"};

}  // namespace

// The whole first word decides: "room 3" is a place, "load 51234" is not, nor is an empty line. A
// new kind of trace line that names no place must join kNotPlaces, or it would replace the place
// in later saves.
bool namesAPlace(std::string_view traceLine) {
    const std::string_view first = traceLine.substr(0, traceLine.find(' '));
    if (first.empty()) return false;
    for (const std::string_view word : kNotPlaces) {
        if (first == word) return false;
    }
    return true;
}

SaveSession::SaveSession(Console& console, std::string_view programName, std::string_view version,
                         Language language)
    : console_(console), programName_(programName), version_(version), language_(language) {
    // The console's callback holds `this`, so the session must live as long as the console may
    // call it.
    console_.setTraceWatcher([this](std::string_view line) { watch(line); });
}

void SaveSession::watch(std::string_view line) {
    if (namesAPlace(line)) place_ = std::string(line);
}

void SaveSession::keepPictures() {
    console_.setPollPictures(
        [this](std::int64_t poll, const Framebuffer& screen, int background, double seconds) {
            return pictures_.offer(poll, screen, background, seconds);
        });
}

std::string SaveSession::saveText() const {
    const KeyScript& keys = console_.recordedKeys();
    return formatSave(keys, formatRecording(keys, language_),
                      {.program = programName_,
                       .version = version_,
                       .poll = console_.pollsDone(),
                       .place = place_});
}

void SaveSession::saved() {
    console_.trace("save");
}

Result<ContinuePoint> SaveSession::check(std::string_view text) const {
    RecordingHead head;
    head.feed(text);
    // Ends a last line that has no break of its own; without this a closing comment would not
    // reach head.comments().
    head.feed("\n");
    KeyScriptParse parsed = parseRecording(text);
    if (!parsed.script) return Failure{kExitBadInput, parsed.error};
    return continuePointOf(std::move(*parsed.script), head.comments(), programName_, version_);
}

void SaveSession::load(ContinuePoint point) {
    // The pictures of the run replaced are no part of the one loaded.
    pictures_.clear();
    // The poll may lie after the last key: with keys up to 51200 and a save at 51234, the replay
    // still runs to 51234.
    const std::int64_t poll = point.endPoll;
    console_.requestReplay({std::move(point.script), poll, "load " + std::to_string(poll)});
}

bool SaveSession::beginRewind() {
    if (pictures_.empty()) return false;
    pictures_.beginRewind();
    return true;
}

// At the oldest picture `background` is left unchanged. The picture returned stays owned by
// pictures_.
const Framebuffer* SaveSession::stepBack(int& background) {
    if (!pictures_.stepBack()) return nullptr;
    background = pictures_.shownBackground();
    return &pictures_.shown();
}

void SaveSession::resumeRewind() {
    // The poll is read before resumeHere ends the choice of picture. At poll 300 the cut keeps a
    // key at 300 and drops one at 301.
    const std::int64_t poll = pictures_.shownPoll();
    pictures_.resumeHere();
    console_.requestReplay(
        {cutAt(console_.recordedKeys(), poll), poll, "rewind " + std::to_string(poll)});
}

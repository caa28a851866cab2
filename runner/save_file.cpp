/*
 * Writes a run's keys as a save and finds, from such a text, where the run goes on. formatSave
 * puts the facts as comment lines after a recording's first line. On the way back RecordingHead
 * gathers the head's comments as the text is fed in, and continuePointOf holds them against the
 * parsed script, giving a continue point or a Failure. Both directions use keysCheck, so a change
 * to it makes existing saves fail their check.
 */
#include "runner/save_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/text_values.h"

namespace {

// The labels of a save's lines, after "# ".
constexpr std::string_view kSaveLabel = "save:";
constexpr std::string_view kPollLabel = "poll:";
constexpr std::string_view kPlaceLabel = "place:";
constexpr std::string_view kKeysLabel = "keys:";
// A recording's head is read for its first comment lines only: a save writes six.
constexpr std::size_t kHeadLines = 16;
constexpr std::size_t kHeadLineBytes = 200;

// The value after `label` in a head comment, if the comment has that label.
std::optional<std::string_view> valueOf(std::string_view comment, std::string_view label) {
    if (!comment.starts_with(label)) return std::nullopt;
    return trimmed(comment.substr(label.size()));
}

// Zeros pad it to eight lower-case digits (42 gives "0000002a"). continuePointOf compares this
// text, not the number, so an unpadded or upper-case check is refused.
std::string hexWord(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(value));
    return text;
}

Failure damaged(const std::string& why) {
    return {kExitBadInput, "a damaged save: " + why};
}

}  // namespace

std::uint32_t keysCheck(const KeyScript& script) {
    std::uint32_t hash = 2166136261u;
    const auto mix = [&hash](unsigned char byte) {
        hash ^= byte;
        hash *= 16777619u;
    };
    for (KeyScript::Reader reader(script); !reader.done(); reader.next()) {
        for (const char c : std::to_string(reader.current().poll))
            mix(static_cast<unsigned char>(c));
        // The colon keeps poll and key apart: without it, poll 1 with key "23" and poll 12 with
        // key "3" would both mix in "123".
        mix(':');
        for (const char c : reader.current().key) mix(static_cast<unsigned char>(c));
    }
    return hash;
}

std::string formatSave(const KeyScript& keys, std::string_view recordingText,
                       const SaveFacts& facts) {
    const std::size_t firstLineEnd = recordingText.find('\n');
    const std::size_t split =
        firstLineEnd == std::string_view::npos ? recordingText.size() : firstLineEnd + 1;
    std::string text(recordingText.substr(0, split));
    text += "# " + std::string(kSaveLabel) + " " + facts.program + " " + facts.version + "\n";
    text += "# " + std::string(kPollLabel) + " " + std::to_string(facts.poll) + "\n";
    if (!facts.place.empty()) {
        text += "# " + std::string(kPlaceLabel) + " " + facts.place + "\n";
    }
    // The count and check cover all of `keys`, so recordingText must be made of the same script
    // and facts.poll must not lie before its last key; continuePointOf refuses the save otherwise.
    text += "# " + std::string(kKeysLabel) + " " + std::to_string(keys.size()) + " " +
            hexWord(keysCheck(keys)) + "\n";
    text += recordingText.substr(split);
    return text;
}

// line_ lasts between calls, so a line may be spread over several pieces. It counts once its break
// arrives. CR LF ends a line twice; the second is empty and changes nothing.
void RecordingHead::feed(std::string_view piece) {
    for (const char c : piece) {
        if (done_) return;
        if (c == '\n' || c == '\r') {
            endLine();
            continue;
        }
        // Bytes past the limit are dropped but the line is marked, so endLine leaves out a long
        // comment rather than keep it cut.
        if (line_.size() < kHeadLineBytes) {
            line_ += c;
        } else {
            lineTooLong_ = true;
        }
    }
}

void RecordingHead::endLine() {
    std::string_view line = line_;
    // With the byte order mark left on, a first comment would not start with "#" and would end the
    // head as a key line.
    if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    line = trimmed(line);
    if (line.starts_with("#")) {
        if (!lineTooLong_) comments_.emplace_back(trimmed(line.substr(1)));
        if (comments_.size() >= kHeadLines) done_ = true;
    } else if (!line.empty()) {
        done_ = true;  // the first key line
    }
    line_.clear();
    lineTooLong_ = false;
}

Result<ContinuePoint> continuePointOf(KeyScript script, const std::vector<std::string>& comments,
                                      std::string_view program, std::string_view version) {
    ContinuePoint point;
    std::optional<std::string_view> saveLine;
    std::optional<std::string_view> pollValue;
    std::optional<std::string_view> placeValue;
    std::optional<std::string_view> keysValue;
    for (const std::string& comment : comments) {
        // The first line with a label wins. The values are views into `comments`, not copies.
        if (auto v = valueOf(comment, kSaveLabel); v && !saveLine) saveLine = v;
        if (auto v = valueOf(comment, kPollLabel); v && !pollValue) pollValue = v;
        if (auto v = valueOf(comment, kPlaceLabel); v && !placeValue) placeValue = v;
        if (auto v = valueOf(comment, kKeysLabel); v && !keysValue) keysValue = v;
    }
    if (!saveLine) {
        // A recording of its own: it goes on after its last key.
        point.endPoll = script.lastPoll();
        point.script = std::move(script);
        return point;
    }
    SaveFacts facts;
    const std::size_t blank = saveLine->find(' ');
    if (blank == std::string_view::npos) return damaged("its save line names no version");
    facts.program = std::string(saveLine->substr(0, blank));
    facts.version = std::string(trimmed(saveLine->substr(blank + 1)));
    if (facts.program != program) {
        return Failure{kExitBadInput,
                       "a save of " + facts.program + ", not of " + std::string(program)};
    }
    // An equal or older version passes: a program at 1.4.0 takes a save of 1.3.9 and refuses one
    // of 1.4.1.
    if (compareVersions(facts.version, version) > 0) {
        return Failure{kExitBadInput, "a save of " + facts.program + " " + facts.version +
                                          ", newer than this " + std::string(version)};
    }
    const std::optional<std::int64_t> poll =
        pollValue ? parseNumber<std::int64_t>(*pollValue) : std::nullopt;
    if (!poll || *poll < 0) return damaged("no poll in its head");
    // A key at the save's own poll is allowed: with poll 51234, a last key at 51234 passes and one
    // at 51235 does not.
    if (*poll < script.lastPoll()) {
        return damaged("a key at poll " + std::to_string(script.lastPoll()) + ", after its poll " +
                       std::to_string(*poll));
    }
    if (!keysValue) return damaged("no count of its keys in its head");
    // "412 7c0e93a1" splits into the count 412 and the check. Without a blank the whole value is
    // parsed as the count, but the test below still refuses it, so the check is cut out only where
    // a blank was found.
    const std::size_t keysBlank = keysValue->find(' ');
    const std::optional<std::size_t> count =
        parseNumber<std::size_t>(keysValue->substr(0, keysBlank));
    if (!count || keysBlank == std::string_view::npos) {
        return damaged("its keys line is not \"keys: N CHECK\"");
    }
    if (*count != script.size()) {
        return damaged(std::to_string(script.size()) + " keys where its head counts " +
                       std::to_string(*count));
    }
    if (trimmed(keysValue->substr(keysBlank + 1)) != hexWord(keysCheck(script))) {
        return damaged("its keys do not match the check in its head");
    }
    facts.poll = *poll;
    if (placeValue) facts.place = std::string(*placeValue);
    point.endPoll = *poll;
    point.script = std::move(script);
    point.save = std::move(facts);
    return point;
}

KeyScript cutAt(const KeyScript& script, std::int64_t poll) {
    KeyScript cut;
    for (KeyScript::Reader reader(script); !reader.done(); reader.next()) {
        // Stopping here relies on the keys standing in poll order; a key at `poll` itself is kept.
        if (reader.current().poll > poll) break;
        cut.append(reader.current().poll, reader.current().key);
    }
    return cut;
}

KeyScript joined(const KeyScript& first, const KeyScript& then, std::int64_t afterPoll) {
    // Keys of `first` after afterPoll are dropped. With afterPoll 100, a key of `then` at poll 5
    // lands at 105.
    KeyScript all = cutAt(first, afterPoll);
    for (KeyScript::Reader reader(then); !reader.done(); reader.next()) {
        all.append(afterPoll + reader.current().poll, reader.current().key);
    }
    return all;
}

int compareVersions(std::string_view a, std::string_view b) {
    // Each dotted part as a number; a missing part counts 0, a part that is no number -1.
    const auto part = [](std::string_view& text) -> long {
        const std::size_t dot = text.find('.');
        const std::string_view piece = text.substr(0, dot);
        text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
        return parseNumber<long>(piece).value_or(-1);
    };
    // Parts come off the front until both texts are used up: "1.10" against "1.9" ties on 1, then
    // 10 against 9 gives 1; "1.4" against "1.4.0" gives 0.
    while (!a.empty() || !b.empty()) {
        const long left = a.empty() ? 0 : part(a);
        const long right = b.empty() ? 0 : part(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

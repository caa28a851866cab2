#include "services/narration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "services/codepage.h"

namespace {

// A text cue stays until the next one, but at least this long; a picture's caption this long.
constexpr double kShortestTextSeconds = 1.0;
constexpr double kPictureCaptionSeconds = 3.0;
// A cue's end is after its start, however short its sounds were (WebVTT wants that).
constexpr double kShortestCueSeconds = 0.001;

constexpr std::uint8_t kBlank = ' ';

// Letters (the code page's accented ones and ß too), digits and punctuation: what is read.
bool isReadable(std::uint8_t code) {
    return (code > 0x20 && code < 0x7F) || (code >= 128 && code <= 168) || code == 225;
}

bool isLetterOrDigit(std::uint8_t code) {
    return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') ||
           (code >= 'a' && code <= 'z') || (code >= 128 && code <= 165) || code == 225;
}

std::string timestamp(double seconds) {
    const auto millis = static_cast<long long>(std::llround(std::max(seconds, 0.0) * 1000.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", millis / 3'600'000,
                  millis / 60'000 % 60, millis / 1000 % 60, millis % 1000);
    return text;
}

std::string_view cueName(CueKind kind) {
    switch (kind) {
        case CueKind::Speech:
            return "speech";
        case CueKind::Sound:
            return "sound";
        case CueKind::Picture:
            return "picture";
    }
    return "cue";
}

}  // namespace

std::string spokenTextOf(std::string_view codes) {
    std::string readable;
    bool hasWord = false;
    for (const char c : codes) {
        const auto code = static_cast<std::uint8_t>(c);
        if (isReadable(code)) {
            readable += c;
            hasWord = hasWord || isLetterOrDigit(code);
        } else if (!readable.empty() && readable.back() != ' ') {
            readable += ' ';
        }
    }
    while (!readable.empty() && readable.back() == ' ') readable.pop_back();
    return hasWord ? cp437ToUtf8(readable) : std::string();
}

void Narration::add(Cue cue) {
    if (quiet_) return;
    cues_.push_back(std::move(cue));
    if (onCue) onCue(cues_.back());
}

void Narration::printed(int row, int col, std::string_view codes) {
    if (row < 1 || row > kTextRows) return;
    auto& line = cells_[row - 1];
    int c = col;
    for (const char code : codes) {
        if (c > kTextColumns) break;
        if (c >= 1) {
            auto value = static_cast<std::uint8_t>(code);
            if (value == 0) value = kBlank;
            if (line[c - 1] != value && value != kBlank) {
                ++addedSinceSettle_[row - 1];
                unspoken_[row - 1] = true;
            }
            line[c - 1] = value;
        }
        ++c;
    }
}

void Narration::echoed(int row, int col, std::uint8_t code, double nowSeconds) {
    if (row < 1 || row > kTextRows || col < 1 || col > kTextColumns) return;
    cells_[row - 1][col - 1] = code == 0 ? kBlank : code;
    // What is typed is said as it comes, like a screen reader's echo.
    const std::string typed = spokenTextOf(std::string(1, static_cast<char>(code)));
    if (!typed.empty()) add({CueKind::Speech, nowSeconds, nowSeconds, typed, 0});
}

void Narration::boxFilled(int x1, int y1, int x2, int y2, double nowSeconds) {
    const int left = std::min(x1, x2);
    const int right = std::max(x1, x2);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    // The cells inside the box, whole.
    const int firstCol = (left + kCellWidth - 1) / kCellWidth + 1;
    const int lastCol = (right + 1) / kCellWidth;
    const int firstRow = (top + kCellHeight - 1) / kCellHeight + 1;
    const int lastRow = (bottom + 1) / kCellHeight;
    bool covers = false;
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kTextRows); ++row) {
        for (int col = std::max(firstCol, 1); col <= std::min(lastCol, kTextColumns); ++col) {
            covers = covers || cells_[row - 1][col - 1] != kBlank;
        }
    }
    if (!covers) return;
    // What was shown and not yet said is said before it goes.
    if (!quiet_) speakRows(nowSeconds, false);
    for (int row = std::max(firstRow, 1); row <= std::min(lastRow, kTextRows); ++row) {
        for (int col = std::max(firstCol, 1); col <= std::min(lastCol, kTextColumns); ++col) {
            cells_[row - 1][col - 1] = kBlank;
        }
    }
}

void Narration::cleared(double nowSeconds) {
    if (!quiet_) speakRows(nowSeconds, false);
    for (auto& line : cells_) line.fill(kBlank);
    addedSinceSettle_.fill(0);
    unspoken_.fill(false);
    typing_.fill(false);
}

void Narration::settle(double nowSeconds, bool poll) {
    if (quiet_) return;
    speakRows(nowSeconds, !poll);
    addedSinceSettle_.fill(0);
}

void Narration::speakRows(double nowSeconds, bool holdTyping) {
    std::string text;
    for (int row = 0; row < kTextRows; ++row) {
        if (!unspoken_[row]) continue;
        // One cell more before a tone: a letter typed out; the line is said once the typing
        // is done, at the next poll, with the lines typed after it.
        if (holdTyping && addedSinceSettle_[row] <= 1 &&
            (typing_[row] || addedSinceSettle_[row] == 1)) {
            typing_[row] = true;
            continue;
        }
        unspoken_[row] = false;
        typing_[row] = false;
        const std::string line = spokenTextOf(std::string_view(
            reinterpret_cast<const char*>(cells_[row].data()), cells_[row].size()));
        if (line.empty()) continue;
        if (!text.empty()) text += '\n';
        text += line;
    }
    if (!text.empty()) add({CueKind::Speech, nowSeconds, nowSeconds, std::move(text), 0});
}

void Narration::soundBegins(std::string_view caption, double startSeconds) {
    if (quiet_) return;
    if (soundRunOpen_ && caption == soundRunCaption_ && soundRunCue_ < cues_.size()) {
        ++cues_[soundRunCue_].soundEvents;
        return;
    }
    soundRunOpen_ = true;
    soundRunCaption_ = caption;
    add({CueKind::Sound, startSeconds, startSeconds, std::string(caption), 1});
    soundRunCue_ = cues_.size() - 1;
}

void Narration::soundEnds(double endSeconds) {
    if (!soundRunOpen_ || soundRunCue_ >= cues_.size()) return;
    Cue& cue = cues_[soundRunCue_];
    if (endSeconds <= cue.endSeconds) return;
    cue.endSeconds = endSeconds;
    if (onCueLonger && !quiet_) onCueLonger(cue);
}

void Narration::picture(std::string_view caption, double nowSeconds) {
    add({CueKind::Picture, nowSeconds, nowSeconds + kPictureCaptionSeconds, std::string(caption),
         0});
}

void Narration::finish(double endSeconds) {
    speakRows(endSeconds, false);
    soundRunOpen_ = false;
    // A text stays until the next text, at least a second.
    double nextSpeech = endSeconds;
    // From the last cue back, each text's end is the next text's start.
    for (std::size_t i = cues_.size(); i-- > 0;) {
        Cue& cue = cues_[i];
        if (cue.kind == CueKind::Speech) {
            cue.endSeconds =
                std::max(cue.startSeconds + kShortestTextSeconds, std::max(nextSpeech, 0.0));
            nextSpeech = cue.startSeconds;
        }
        cue.endSeconds = std::max(cue.endSeconds, cue.startSeconds + kShortestCueSeconds);
    }
}

std::string formatWebVtt(const std::vector<Cue>& cues) {
    std::string text = "WEBVTT\n";
    int number = 0;
    for (const Cue& cue : cues) {
        text += "\n" + std::string(cueName(cue.kind)) + " " + std::to_string(++number) + "\n";
        text += timestamp(cue.startSeconds) + " --> " + timestamp(cue.endSeconds) + "\n";
        // Markup characters as WebVTT's entities; a cue's text never holds a blank line.
        for (const char c : cue.text) {
            text += c == '&'   ? std::string("&amp;")
                    : c == '<' ? std::string("&lt;")
                    : c == '>' ? std::string("&gt;")
                               : std::string(1, c);
        }
        text += "\n";
    }
    return text;
}

/*
 * Answers questions about a run's traced lines by linear search, matching whole lines, prefixes or
 * parsed tones. Failed searches give -1 or an empty list.
 */
#include "tests/support/trace.h"

#include <cstdio>

std::ostream& operator<<(std::ostream& os, const TracedTone& tone) {
    return os << "tone " << tone.frequencyHz << " " << tone.durationTicks;
}

int Trace::count(std::string_view line) const {
    int n = 0;
    for (const auto& l : lines) n += l == line ? 1 : 0;
    return n;
}

int Trace::indexOf(std::string_view line, int from) const {
    // Passing the previous result plus 1 finds the next match; a start at or past the end gives
    // -1.
    for (int i = from; i < size(); ++i) {
        if (lines[i] == line) return i;
    }
    return -1;
}

int Trace::lastIndexOf(std::string_view line) const {
    for (int i = size() - 1; i >= 0; --i) {
        if (lines[i] == line) return i;
    }
    return -1;
}

std::vector<std::string> Trace::starting(std::string_view prefix, int from, int to) const {
    std::vector<std::string> result;
    const int end = to < 0 ? size() : to;
    for (int i = from; i < end; ++i) {
        if (lines[i].starts_with(prefix)) result.push_back(lines[i]);
    }
    return result;
}

std::vector<TracedTone> Trace::tones(int from, int to) const {
    std::vector<TracedTone> result;
    const int end = to < 0 ? size() : to;
    for (int i = from; i < end; ++i) {
        TracedTone tone;
        // Both numbers must parse: "tone 50 0.5" yields 50 and 0.5, while "room 4" fails at the
        // literal text and is skipped.
        if (std::sscanf(lines[i].c_str(), "tone %d %lf", &tone.frequencyHz, &tone.durationTicks) ==
            2) {
            result.push_back(tone);
        }
    }
    return result;
}

#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

// A tone as the trace gives it ("tone 50 0.5").
struct TracedTone {
    int frequencyHz = 0;
    double durationTicks = 0.0;
    friend bool operator==(const TracedTone&, const TracedTone&) = default;
};

std::ostream& operator<<(std::ostream& os, const TracedTone& tone);

// The lines a headless run traced, in order, and what tests ask of them. Line ranges are
// [from, to) by index; `to` = -1 means the end.
struct Trace {
    std::vector<std::string> lines;

    bool has(std::string_view line) const { return indexOf(line) >= 0; }
    int count(std::string_view line) const;
    // Index of the first line equal to `line` at or after `from`, or -1.
    int indexOf(std::string_view line, int from = 0) const;
    // Index of the last line equal to `line`, or -1.
    int lastIndexOf(std::string_view line) const;
    // The lines that start with `prefix` ("tone ", "room ", "frame "), in order.
    std::vector<std::string> starting(std::string_view prefix, int from = 0, int to = -1) const;
    // The tones sounded, in order.
    std::vector<TracedTone> tones(int from = 0, int to = -1) const;
    // The rooms entered, as their "room N" lines.
    std::vector<std::string> rooms() const { return starting("room "); }
    int size() const { return static_cast<int>(lines.size()); }
};

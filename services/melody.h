#pragma once

#include <string>
#include <string_view>
#include <vector>

// One note of a melody: it sounds for soundSeconds, then the speaker is silent for silentSeconds.
// A pause has frequencyHz 0.
struct MelodyNote {
    double frequencyHz = 0.0;
    double soundSeconds = 0.0;
    double silentSeconds = 0.0;
};

struct MelodyParse {
    std::vector<MelodyNote> notes;
    std::string error;  // "position 5: ..." for a malformed melody, else empty
};

// Parses the classic PC music notation: On octave (0-6, octave 3 starts at middle C), Ln length
// (1/n of a whole note), A-G with # + (sharp) or - (flat) and an optional length, Nn note number
// (0 a pause), Pn / Rn pause, Tn tempo (quarter notes a minute, 120 at start), dots (each adds
// half the value before), MN normal (7/8 sounds), ML legato (all), MS staccato (3/4), MF / MB
// (accepted, no effect), > and < octave up and down. Letters in either case; blanks ignored.
MelodyParse parseMelody(std::string_view music);

/*
 * Checks parseMelody, which turns a string of music commands into notes, each with a frequency in
 * hertz and the seconds it sounds and then rests, or into an error text. One tune is followed note
 * by note; tables then take pitch, length and errors one at a time, with notesOf where the music
 * must parse. Settings such as octave, length and tempo carry over from command to command, so the
 * single-note cases also pin the starting values: octave 4, quarter notes, tempo 120 and 7/8 of a
 * note sounded.
 */
#include "services/melody.h"
#include "tests/support/case_name.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr double kTolerance = 1e-9;

double totalSeconds(const MelodyParse& melody) {
    return std::accumulate(melody.notes.begin(), melody.notes.end(), 0.0,
                           [](double sum, const MelodyNote& note) {
                               return sum + note.soundSeconds + note.silentSeconds;
                           });
}

// The melody must parse; its notes are returned.
std::vector<MelodyNote> notesOf(const std::string& music) {
    const MelodyParse melody = parseMelody(music);
    // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing. The callers
    // check the number of notes themselves before they index them.
    EXPECT_EQ(melody.error, "") << music;
    return melody.notes;
}

TEST(Melody, FuneralMarchHasItsNotesLengthsAndPitches) {
    // At tempo 120 a whole note lasts 2 s, so lN lasts 2/N: l4 is 1/2, l6 is 1/3 and l7 is 2/7. A
    // length holds for the notes after it, so l7 before ed covers both.
    const MelodyParse march = parseMelody("o0l4ddl8dl4dl6fl8el7edl7dcl4d");
    ASSERT_EQ(march.error, "");
    // d d d d f e e d d c d in octave 0 with the lengths set before each.
    const std::vector<double> lengths = {1.0 / 2, 1.0 / 2, 1.0 / 4, 1.0 / 2, 1.0 / 3, 1.0 / 4,
                                         2.0 / 7, 2.0 / 7, 2.0 / 7, 2.0 / 7, 1.0 / 2};
    const double d = 36.708;
    const double c = 32.703;
    const double e = 41.203;
    const double f = 43.654;
    const std::vector<double> pitches = {d, d, d, d, f, e, e, d, d, c, d};
    ASSERT_EQ(march.notes.size(), lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        SCOPED_TRACE(i);
        const MelodyNote& note = march.notes[i];
        EXPECT_NEAR(note.frequencyHz, pitches[i], 0.001);
        EXPECT_NEAR(note.soundSeconds, lengths[i] * 7.0 / 8.0, kTolerance);
        EXPECT_NEAR(note.silentSeconds, lengths[i] / 8.0, kTolerance);
    }
    // The terms follow the tune: two quarters, l8, l4, l6, l8, twice two l7 notes and a last
    // quarter. Silence counts too, so the sum is the time the tune takes.
    EXPECT_NEAR(totalSeconds(march), 1.0 + 0.25 + 0.5 + 1.0 / 3 + 0.25 + 4.0 / 7 + 4.0 / 7 + 0.5,
                kTolerance);
}

struct PitchCase {
    const char* music;
    double frequencyHz;
};

class MelodyPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(MelodyPitch, SoundsAtTheEqualTemperedFrequency) {
    const std::vector<MelodyNote> notes = notesOf(GetParam().music);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].frequencyHz, GetParam().frequencyHz, 0.005);
}

// Sharps and flats move the pitch by a semitone and may cross into the next octave. The n command
// counts semitones from octave 0's C: n46 is 45 above it, 3 octaves and 9, which is the A at 440
// Hz. An octave step past either end leaves the octave as it was, so o6>a is o6a, 440 * 8 = 3520.
INSTANTIATE_TEST_SUITE_P(
    Notes, MelodyPitch,
    testing::Values(PitchCase{"o3c", 261.626},   // middle C starts octave 3
                    PitchCase{"o3a", 440.0},     // the A above it
                    PitchCase{"a", 880.0},       // octave 4 at the start
                    PitchCase{"o0d", 36.708},    // the funeral march's lowest note
                    PitchCase{"o6b", 3951.066},  // the top of the range
                    PitchCase{"o3c#", 277.183},  // sharps three ways
                    PitchCase{"o3c+", 277.183},  //
                    PitchCase{"o3d-", 277.183},  // a flat
                    PitchCase{"o2b+", 261.626},  // B sharp is the next octave's C
                    PitchCase{"O3A", 440.0},     // either case
                    PitchCase{"n1", 32.703},     // note 1 is octave 0's C
                    PitchCase{"n46", 440.0},     // note n is octave (n-1)/12
                    PitchCase{"n84", 3951.066},  //
                    PitchCase{"o3>a", 880.0},    // an octave up
                    PitchCase{"o3<a", 220.0},    // and down
                    PitchCase{"o6>a", 3520.0},   // up stops at octave 6
                    PitchCase{"o0<c", 32.703},   // down stops at octave 0
                    PitchCase{" o 3 a ", 440.0}),
    [](const testing::TestParamInfo<PitchCase>& point) {
        return caseName(point.index, point.param.music);
    });  // blanks are ignored

struct LengthCase {
    const char* music;
    double soundSeconds;
    double silentSeconds;
};

class MelodyLength : public testing::TestWithParam<LengthCase> {};

TEST_P(MelodyLength, SoundsAndRestsForItsShare) {
    const std::vector<MelodyNote> notes = notesOf(GetParam().music);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NEAR(notes[0].soundSeconds, GetParam().soundSeconds, kTolerance);
    EXPECT_NEAR(notes[0].silentSeconds, GetParam().silentSeconds, kTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, MelodyLength,
    testing::Values(LengthCase{"c", 0.4375, 0.0625},     // a quarter at 120: 0.5 s, 7/8
                    LengthCase{"l1c", 1.75, 0.25},       // a whole note is 2 s
                    LengthCase{"c8", 0.21875, 0.03125},  // a length after the letter
                    LengthCase{"l64c", 0.02734375, 0.00390625},
                    LengthCase{"c.", 0.65625, 0.09375},         // a dot: 1.5
                    LengthCase{"c..", 0.765625, 0.109375},      // two: 1.75
                    LengthCase{"c4...", 0.8203125, 0.1171875},  // three: 1.875
                    LengthCase{"t60c", 0.875, 0.125},           // tempo halves the pace
                    LengthCase{"t255l1c", 0.8235294117647, 0.1176470588235},
                    LengthCase{"mlc", 0.5, 0.0},          // legato sounds it all
                    LengthCase{"msc", 0.375, 0.125},      // staccato 3/4
                    LengthCase{"msmnc", 0.4375, 0.0625},  // back to normal
                    LengthCase{"mfmbc", 0.4375, 0.0625},  // no effect on lengths
                    LengthCase{"p4", 0.0, 0.5},           // pauses are silent throughout
                    LengthCase{"r2.", 0.0, 1.5},          //
                    LengthCase{"l8n0", 0.0, 0.25},        // note 0 is a pause of length L
                    LengthCase{"l2n46", 0.875, 0.125}),
    [](const testing::TestParamInfo<LengthCase>& point) {
        return caseName(point.index, point.param.music);
    });

TEST(Melody, PausesHaveNoFrequency) {
    for (const char* music : {"p1", "r8", "n0"}) {
        const std::vector<MelodyNote> notes = notesOf(music);
        ASSERT_EQ(notes.size(), 1u) << music;
        // Compared without a margin: zero is what marks a pause, and no pitch comes near it.
        EXPECT_EQ(notes[0].frequencyHz, 0.0) << music;
    }
}

TEST(Melody, SettingsLastUntilChanged) {
    // At t60 a whole note is 4 s, so l8 is 0.5 and d16 is 0.25. ms gives 3/4 to sound until mn
    // brings back 7/8 for f alone.
    const std::vector<MelodyNote> notes = notesOf("o2l8t60msc d16 e mn f");
    ASSERT_EQ(notes.size(), 4u);
    EXPECT_NEAR(notes[0].frequencyHz, 130.813, 0.005);
    EXPECT_NEAR(notes[0].soundSeconds, 0.5 * 3 / 4, kTolerance);
    EXPECT_NEAR(notes[1].soundSeconds, 0.25 * 3 / 4, kTolerance);  // the length is this note's
    EXPECT_NEAR(notes[2].soundSeconds, 0.5 * 3 / 4, kTolerance);   // back to l8
    EXPECT_NEAR(notes[3].soundSeconds, 0.5 * 7 / 8, kTolerance);
    EXPECT_NEAR(notes[3].frequencyHz, 174.614, 0.005);
}

struct ErrorCase {
    const char* music;
    const char* error;
};

class MelodyError : public testing::TestWithParam<ErrorCase> {};

TEST_P(MelodyError, NamesThePositionAndTheFault) {
    const MelodyParse melody = parseMelody(GetParam().music);
    EXPECT_EQ(melody.error, GetParam().error);
    // No part of the tune survives an error: cdhe has two good notes before its fault and still
    // returns none.
    EXPECT_TRUE(melody.notes.empty());
}

// A number out of range is reported at its first digit, a missing one at the place where it should
// begin, which for abo is 4, one past the end. A missing number or mode names its command in upper
// case, while an unknown command is shown as typed. In c.d.# the sharp comes after a dot, so it no
// longer belongs to the note and is taken as a command.
INSTANTIATE_TEST_SUITE_P(
    Errors, MelodyError,
    testing::Values(ErrorCase{"cdhe", "position 3: unknown command 'h'"},
                    ErrorCase{"o7c", "position 2: octave 7 out of range 0-6"},
                    ErrorCase{"l0c", "position 2: length 0 out of range 1-64"},
                    ErrorCase{"l65", "position 2: length 65 out of range 1-64"},
                    ErrorCase{"c65", "position 2: length 65 out of range 1-64"},
                    ErrorCase{"t31", "position 2: tempo 31 out of range 32-255"},
                    ErrorCase{"t256", "position 2: tempo 256 out of range 32-255"},
                    ErrorCase{"n85", "position 2: note 85 out of range 0-84"},
                    ErrorCase{"p0", "position 2: pause 0 out of range 1-64"},
                    ErrorCase{"l99999999999", "position 2: length 99999999999 out of range 1-64"},
                    ErrorCase{"abo", "position 4: missing number after 'O'"},
                    ErrorCase{"lc", "position 2: missing number after 'L'"},
                    ErrorCase{"t", "position 2: missing number after 'T'"},
                    ErrorCase{"n", "position 2: missing number after 'N'"},
                    ErrorCase{"p", "position 2: missing number after 'P'"},
                    ErrorCase{"cm", "position 3: missing mode after 'M'"},
                    ErrorCase{"mx", "position 2: unknown mode 'Mx'"},
                    ErrorCase{"c.d.#", "position 5: unknown command '#'"}),
    [](const testing::TestParamInfo<ErrorCase>& point) {
        return caseName(point.index, point.param.music);
    });

TEST(Melody, EmptyMelodyHasNoNotes) {
    const MelodyParse melody = parseMelody("  ");
    // The error decides here: the notes are empty after a failure as well.
    EXPECT_EQ(melody.error, "");
    EXPECT_TRUE(melody.notes.empty());
}

}  // namespace

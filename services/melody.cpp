/*
 * Turns a melody string into timed notes in a single left-to-right pass. The read loop takes one
 * command letter at a time and hands it to a helper that consumes the command's number, sharp or
 * flat and dots, moving a shared position forward. Octave, length, tempo and mode commands only
 * change the play state, which later notes and pauses draw on, so the order of commands matters.
 * The first fault ends the loop, and the result then carries an error and no notes.
 */
#include "services/melody.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

namespace {

// A in octave 3 (the A above middle C) is 440 Hz; every semitone is a twelfth of an octave.
constexpr double kConcertAHz = 440.0;
// Semitones are counted from the C of octave 0, so this A is 45.
constexpr int kConcertASemitone = 3 * 12 + 9;
constexpr int kSemitonesPerOctave = 12;

constexpr int kMinOctave = 0;
constexpr int kMaxOctave = 6;
constexpr int kMinLength = 1;
constexpr int kMaxLength = 64;
constexpr int kMinTempo = 32;
constexpr int kMaxTempo = 255;
// Seven octaves of twelve semitones; number 84 is the B of octave 6.
constexpr int kMaxNoteNumber = 84;
// Quarter notes in a whole note: a note of length n lasts 4 / n beats.
constexpr double kBeatsPerWhole = 4.0;
constexpr double kSecondsPerMinute = 60.0;
// Anything past this many digits is out of every range; stops the number growing.
constexpr long kNumberCap = 100000;

// Semitones above C of the letters A to G.
constexpr std::array<int, 7> kLetterSemitone = {9, 11, 0, 2, 4, 5, 7};

// Settings that hold from one command to the next until changed. With these defaults a plain note
// takes half a second.
struct PlayState {
    int octave = 4;
    int length = 4;
    int tempo = 120;
    double soundingFraction = 7.0 / 8.0;
};

// Serves one parse: the position only moves forward and the state is not reset. It keeps a view of
// the text, so the caller's characters must outlive it.
class MelodyReader {
  public:
    explicit MelodyReader(std::string_view music) : music_(music) {}

    MelodyParse read() {
        MelodyParse result;
        // A helper reports a fault only by setting error_, so this condition is what stops the
        // reading after a failed command.
        while (error_.empty()) {
            skipBlanks();
            if (pos_ >= music_.size()) break;
            const std::size_t at = pos_;
            const char command = upper(music_[pos_++]);
            switch (command) {
                case 'A':
                case 'B':
                case 'C':
                case 'D':
                case 'E':
                case 'F':
                case 'G':
                    readNote(command, result);
                    break;
                case 'N':
                    readNoteNumber(result);
                    break;
                case 'P':
                case 'R':
                    readPause(command, result);
                    break;
                case 'O':
                    if (auto n = requireNumber(command, "octave", kMinOctave, kMaxOctave)) {
                        state_.octave = *n;
                    }
                    break;
                case 'L':
                    if (auto n = requireNumber(command, "length", kMinLength, kMaxLength)) {
                        state_.length = *n;
                    }
                    break;
                case 'T':
                    if (auto n = requireNumber(command, "tempo", kMinTempo, kMaxTempo)) {
                        state_.tempo = *n;
                    }
                    break;
                case 'M':
                    readMode();
                    break;
                case '>':
                    // At the highest octave this leaves the octave as it is, without an error,
                    // whereas an O command out of range is a fault.
                    if (state_.octave < kMaxOctave) ++state_.octave;
                    break;
                case '<':
                    if (state_.octave > kMinOctave) --state_.octave;
                    break;
                default:
                    fail(at, "unknown command '" + std::string(1, music_[at]) + "'");
                    break;
            }
        }
        if (!error_.empty()) {
            // Notes read before the fault are dropped, so a caller never gets half a melody.
            result.notes.clear();
            result.error = error_;
        }
        return result;
    }

  private:
    static char upper(char c) {
        // std::toupper is undefined for negative values other than EOF, which a plain char above
        // 127 may be; hence the cast.
        return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    void skipBlanks() {
        while (pos_ < music_.size() && music_[pos_] == ' ') ++pos_;
    }

    void fail(std::size_t at, const std::string& what) {
        // Only the first fault is kept. Positions are shown from 1, while pos_ counts from 0.
        if (error_.empty()) error_ = "position " + std::to_string(at + 1) + ": " + what;
    }

    // A number if one follows (blanks allowed before it), else nothing; numberAt_ is where
    // it starts and pos_ ends up just after its digits.
    std::optional<long> number() {
        skipBlanks();
        numberAt_ = pos_;
        if (pos_ >= music_.size() || !isDigit(music_[pos_])) return std::nullopt;
        long value = 0;
        while (pos_ < music_.size() && isDigit(music_[pos_])) {
            // Digits past the cap are still consumed but no longer added, so value stays below
            // 1000000 and remains out of every range.
            if (value < kNumberCap) value = value * 10 + (music_[pos_] - '0');
            ++pos_;
        }
        return value;
    }

    // A number that must be there and lie in [low, high]; on a fault records it.
    std::optional<int> requireNumber(char command, const char* what, int low, int high) {
        const std::optional<long> n = number();
        if (!n) {
            fail(numberAt_, std::string("missing number after '") + command + "'");
            return std::nullopt;
        }
        return inRange(*n, what, low, high);
    }

    // Call this before anything else moves pos_: the message quotes the digits between numberAt_
    // and pos_, as they were written, even where number() stopped adding them up.
    std::optional<int> inRange(long n, const char* what, int low, int high) {
        if (n < low || n > high) {
            const std::string digits(music_.substr(numberAt_, pos_ - numberAt_));
            fail(numberAt_, std::string(what) + " " + digits + " out of range " +
                                std::to_string(low) + "-" + std::to_string(high));
            return std::nullopt;
        }
        return static_cast<int>(n);
    }

    // Each dot adds half of what the one before added: 1.5, 1.75, 1.875, ...
    double dots() {
        double factor = 1.0;
        double added = 0.5;
        while (true) {
            skipBlanks();
            if (pos_ >= music_.size() || music_[pos_] != '.') break;
            factor += added;
            added /= 2.0;
            ++pos_;
        }
        return factor;
    }

    // At tempo 120 a length of 4 gives 4 * 60 / (120 * 4) = 0.5 seconds; one dot makes it 0.75.
    double lengthSeconds(int length, double dotFactor) const {
        return kBeatsPerWhole * kSecondsPerMinute / (state_.tempo * length) * dotFactor;
    }

    // Each semitone multiplies the frequency by the twelfth root of 2: semitone 45 gives 440 Hz,
    // 57 gives 880 Hz. The mode splits the duration without changing it: 0.5 seconds at 7/8 is
    // 0.4375 of sound and 0.0625 of silence.
    void addNote(int semitone, double seconds, MelodyParse& result) const {
        const double frequencyHz =
            kConcertAHz *
            std::pow(2.0, static_cast<double>(semitone - kConcertASemitone) / kSemitonesPerOctave);
        const double sound = seconds * state_.soundingFraction;
        result.notes.push_back({frequencyHz, sound, seconds - sound});
    }

    static void addPause(double seconds, MelodyParse& result) {
        result.notes.push_back({0.0, 0.0, seconds});
    }

    void readNote(char letter, MelodyParse& result) {
        // The switch in read() lets only A to G through, in upper case, so the index stays within
        // 0 to 6.
        int semitone = state_.octave * kSemitonesPerOctave + kLetterSemitone[letter - 'A'];
        skipBlanks();
        if (pos_ < music_.size() && (music_[pos_] == '#' || music_[pos_] == '+')) {
            ++semitone;
            ++pos_;
        } else if (pos_ < music_.size() && music_[pos_] == '-') {
            // This may cross into the octave below: C- in octave 4 is 48 - 1 = 47, the B of octave
            // 3.
            --semitone;
            ++pos_;
        }
        // A length written after the note holds for that note alone; state_.length is left
        // unchanged.
        int length = state_.length;
        if (const std::optional<long> n = number()) {
            const std::optional<int> checked = inRange(*n, "length", kMinLength, kMaxLength);
            if (!checked) return;
            length = *checked;
        }
        // Dots are read last, since they follow the length in the text, as in "C8.".
        addNote(semitone, lengthSeconds(length, dots()), result);
    }

    void readNoteNumber(MelodyParse& result) {
        const std::optional<int> n = requireNumber('N', "note", 0, kMaxNoteNumber);
        if (!n) return;
        const double seconds = lengthSeconds(state_.length, dots());
        if (*n == 0) {
            addPause(seconds, result);
        } else {
            // Note numbers start at 1 because 0 is the pause, while semitones start at 0: N46 is
            // semitone 45, the 440 Hz A.
            addNote(*n - 1, seconds, result);
        }
    }

    // Unlike a note, a pause must state its length; the L setting is not used, but the tempo is.
    void readPause(char command, MelodyParse& result) {
        const std::optional<int> n = requireNumber(command, "pause", kMinLength, kMaxLength);
        if (!n) return;
        addPause(lengthSeconds(*n, dots()), result);
    }

    void readMode() {
        skipBlanks();
        // Checked before the read below, which would otherwise go past the end when M is the last
        // character.
        if (pos_ >= music_.size()) {
            fail(pos_, "missing mode after 'M'");
            return;
        }
        const std::size_t at = pos_;
        switch (upper(music_[pos_++])) {
            case 'N':
                state_.soundingFraction = 7.0 / 8.0;
                break;
            case 'L':
                state_.soundingFraction = 1.0;
                break;
            case 'S':
                state_.soundingFraction = 3.0 / 4.0;
                break;
            case 'F':
            case 'B':
                // Foreground and background play: every melody here plays to its end.
                break;
            default:
                fail(at, "unknown mode 'M" + std::string(1, music_[at]) + "'");
                break;
        }
    }

    std::string_view music_;
    std::size_t pos_ = 0;
    std::size_t numberAt_ = 0;
    PlayState state_;
    std::string error_;
};

}  // namespace

MelodyParse parseMelody(std::string_view music) {
    return MelodyReader(music).read();
}

#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "services/framebuffer.h"

// What a run says in words beside its picture: the texts it shows, to be spoken, and what its
// sounds mean, as captions. The console feeds it from its own text and tone calls, so every
// screen and every sound is covered without the program's help; the program only names what
// its sounds mean (Console::nameSounds) and what it shows by colour alone (Console::caption).
// Nothing here draws into the picture.

enum class CueKind {
    Speech,   // a text of the screen, to be read aloud
    Sound,    // what a run of sounds means: "[Donner]"
    Picture,  // what the picture shows by colour alone
};

struct Cue {
    CueKind kind = CueKind::Speech;
    double startSeconds = 0.0;
    double endSeconds = 0.0;
    std::string text;     // UTF-8; a screen's lines are joined by '\n'
    int soundEvents = 0;  // Sound: how many of the trace's tone, melody and beep events
};

// The caption of sounds that the program did not name.
inline constexpr std::string_view kUnnamedSoundCaption = "[Ton]";

class Narration {
  public:
    // Live: each speech, picture caption or sound caption as it begins (a sound's end is not
    // known yet then).
    std::function<void(const Cue&)> onCue;
    // Live too: a sound's cue again each time its run of sounds lasts longer (its end moved on).
    std::function<void(const Cue&)> onCueLonger;

    // --- Fed by the console ---------------------------------------------------------------
    // CP437 `codes` printed from cell (row, col) on (clipped at column 80).
    void printed(int row, int col, std::string_view codes);
    // One character typed at a line prompt and echoed in cell (row, col); 0 when erased.
    void echoed(int row, int col, std::uint8_t code, double nowSeconds);
    // The cells the rectangle covers whole are blank now.
    void boxFilled(int x1, int y1, int x2, int y2, double nowSeconds);
    void cleared(double nowSeconds);
    // The program waits (a poll, or a tone or melody about to sound): the lines that appeared
    // since are spoken, as one text. Before a tone, a line that grew by one cell is being
    // typed out and waits for the next poll, so a typed sentence is spoken once.
    void settle(double nowSeconds, bool poll);
    // One tone, melody or beep of the trace, meaning `caption`, from `startSeconds`.
    void soundBegins(std::string_view caption, double startSeconds);
    void soundEnds(double endSeconds);
    // A poll came between: the next sound begins a caption of its own.
    void polled() { soundRunOpen_ = false; }
    void picture(std::string_view caption, double nowSeconds);
    // While quiet (a replay to a saved poll), the screen is followed but nothing is said; what
    // it shows when the replay ends is said at the next wait.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Ends open cues at the end of the run.
    void finish(double endSeconds);

    const std::vector<Cue>& cues() const { return cues_; }

  private:
    void add(Cue cue);
    // Speaks the rows that have new text (all of them, or all but those being typed out).
    void speakRows(double nowSeconds, bool holdTyping);

    std::array<std::array<std::uint8_t, kTextColumns>, kTextRows> cells_{};
    std::array<int, kTextRows> addedSinceSettle_{};
    std::array<bool, kTextRows> unspoken_{};
    std::array<bool, kTextRows> typing_{};  // grows a cell (letter or blank) a tone
    std::vector<Cue> cues_;
    bool quiet_ = false;
    bool soundRunOpen_ = false;
    std::string soundRunCaption_;
    std::size_t soundRunCue_ = 0;
};

// The text of one row of CP437 codes as a player reads it: letters, digits and punctuation,
// the picture symbols (arrows, lines, the figure) as blanks, runs of blanks as one, trimmed.
std::string spokenTextOf(std::string_view codes);
// The cues as a WebVTT file: times on the run's clock, each cue named "speech N", "sound N" or
// "picture N".
std::string formatWebVtt(const std::vector<Cue>& cues);

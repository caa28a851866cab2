#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/backend.h"
#include "services/flash_guard.h"
#include "services/framebuffer.h"
#include "services/key_queue.h"
#include "services/key_script.h"
#include "services/narration.h"

// The PIT's input clock; a tone's pitch is this divided by a 16-bit integer.
inline constexpr double kTimerClockHz = 1193182.0;
// One BIOS clock tick, the unit of tone lengths: 65536 / 1193182 s, about 1/18.2 s.
inline constexpr double kTickSeconds = 65536.0 / kTimerClockHz;
// The circle aspect that makes a circle look round on a 4:3 monitor at 640 x 350.
inline constexpr double kDefaultAspect = 4.0 / 3.0 * 350.0 / 640.0;
// An idle poll loop sleeps only once its deadline is this far ahead, in batches, not spinning:
// three display refreshes, so an idle program wakes some 21 times a second. A key ends a batch
// at once, and a picture that a pass of the batch draws is held until that pass is due.
inline constexpr double kPollBatchSeconds = 0.048;
// A picture drawn by a pass that ran ahead of the clock is shown at once if it is at most this
// early (half a display refresh), else held until its pass is due, where the backend does not
// keep it until then itself (see Backend::keepsPicturesUntilDue).
inline constexpr double kPictureEarlySeconds = 0.008;
// How long one box, line or text took to draw where a picture builds up visibly. A PC/AT of
// the late eighties with an EGA card drew a box or a screen-wide line through its BASIC's
// graphics routines, pixel by pixel across four bit planes, in some 15 to 20 ms: the title's
// 60 boxes and lines took about a second. 17 ms is also just longer than one refresh of a
// 60 Hz display, so a window shows every step.
inline constexpr double kVisibleDrawingSeconds = 0.017;

// The frequency the speaker really sounds for a requested one: the nearest PIT divisor.
double soundingFrequencyHz(double requestedHz);

// How a run takes its keys and when it ends on its own.
struct ConsoleSettings {
    std::optional<KeyScript> script;     // keys by poll; live keys are ignored while it lasts
    bool headless = false;               // a headless run stops after `settlePolls` idle polls
    int settlePolls = 200;               // once the script is used up
    double pollIntervalSeconds = 0.001;  // pace of polls that find no key (see pollKey)
    bool recordKeys = false;             // keep every key read, for recordedKeys()
    bool reducedFlashes = false;         // hold back pictures that would flash (flash_guard.h)
};

// A run to start again from the program's start: `script`'s keys replayed on a virtual clock
// up to the end of poll `untilPoll`, with no picture, no tone and no trace line, then on live
// from there (a save loaded, a recording continued, a rewind resumed). The trace then gets
// `doneTrace` ("load 120"), when not empty.
struct ReplayPlan {
    KeyScript script;
    std::int64_t untilPoll = 0;
    std::string doneTrace;
};

// Sees the screen as a poll leaves it (`poll` polls done), when it changed since the last one
// kept; true when it was kept, so the next change is offered again only.
using PollPictures = std::function<bool(std::int64_t poll, const Framebuffer& screen,
                                        int background, double seconds)>;

// The screen, keyboard and speaker of the old PC, as both programs use them.
class Console {
  public:
    Console(Backend& backend, ConsoleSettings settings = {});
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // --- Screen -------------------------------------------------------------------------
    void openScreen();
    void clearScreen();
    void setTextColour(int colour);
    // 0 black, 1 blue: changes at once the shown colour of every index-0 pixel.
    void setBackground(int value);
    // Prints UTF-8 `text` from cell (row, col) on; each cell is repainted whole (glyph in the
    // text colour, the rest index 0). Character 0 and blank erase a cell. Clipped at column 80.
    void printAt(int row, int col, std::string_view text);
    void drawLine(int x1, int y1, int x2, int y2, int colour);
    void drawLine(int x1, int y1, int x2, int y2);  // in the text colour
    void drawLineTo(int x, int y, int colour);      // from the graphics cursor
    void drawBox(int x1, int y1, int x2, int y2, int colour);
    void fillBox(int x1, int y1, int x2, int y2, int colour);
    // aspect < 1: radius r across, r * aspect down; aspect > 1: r down, r / aspect across.
    void drawEllipse(int x, int y, int r, int colour, double aspect = kDefaultAspect);
    // Paints everything 4-connected to (x, y) up to colour `border`; nothing if (x, y) is it.
    void floodFill(int x, int y, int paint, int border);
    void floodFill(int x, int y, int paint);  // border = paint
    void plotPoint(int x, int y, int colour);
    // Drawing takes no time of its own: the program's pictures appear whole. Between these
    // two calls each drawing operation is shown as soon as it is done and then takes
    // kVisibleDrawingSeconds of the clock, as drawing did on the old PC, so the picture
    // builds up before the user's eyes. No poll is made meanwhile: keys typed wait in the
    // type-ahead buffer.
    void beginVisibleDrawing();
    void endVisibleDrawing();

    // --- Keyboard -----------------------------------------------------------------------
    // The oldest waiting key ("" if none). Never waits for a key; a poll that finds none
    // keeps the pace of ConsoleSettings::pollIntervalSeconds, so a poll loop idles.
    std::string pollKey();
    // Prints `prompt` at (row, col), echoes typing after it (Backspace edits, the echo stops
    // at column 80) and returns the typed text, as UTF-8, at Enter.
    std::string readLine(int row, int col, std::string_view prompt);
    // Polls until a key comes and returns it ("" only once the run has stopped).
    std::string waitForKey();
    // Says what the program's polls read keys for from now on (a room, the title menu, ...),
    // for a game pad; waitForKey and readLine say it for their own time.
    void setKeyContext(KeyContext context);

    // --- Speaker ------------------------------------------------------------------------
    // Sounds `frequencyHz` for `durationTicks` clock ticks and returns when it has ended.
    void playTone(double frequencyHz, double durationTicks);
    // Plays a melody in the classic music notation to its end (see melody.h).
    void playMelody(std::string_view music);
    // The standard short warning beep.
    void beep();
    // What the program's next sounds mean, for captions ("[Donner]"), until the next poll.
    // Sounds left unnamed are captioned kUnnamedSoundCaption.
    void nameSounds(std::string_view caption);
    // Says in words what the picture shows by colour alone, for captions.
    void caption(std::string_view text);

    // --- Numbers ------------------------------------------------------------------------
    // Uniform in [0, 1), the same sequence on every run.
    double random();
    static int roundToInt(double x);

    // --- Platform -----------------------------------------------------------------------
    // Adds a line to the trace ("room 3", "death", ...); the services add their own.
    void trace(std::string_view event);
    void setTraceSink(std::function<void(std::string_view)> sink);
    // Texts and sounds in words (see narration.h); none by default. It sees what the screen
    // and the speaker do and changes nothing of it.
    void setNarration(Narration* narration) { narration_ = narration; }
    // True once the run has ended (window closed, a headless run settled, or a stop request
    // from a signal, see stop_request.h). From then on every operation returns at once and
    // changes nothing, so the program unwinds quickly.
    bool stopped() const { return stopped_; }
    void stop();

    // --- Replays ------------------------------------------------------------------------
    // Asks for the run to start again with `plan`: every operation returns at once from now
    // on, as after stop(), so the program unwinds; its runner then calls beginReplay and runs
    // the program again. A stop() meanwhile cancels it.
    void requestReplay(ReplayPlan plan);
    bool replayRequested() const { return pendingReplay_.has_value(); }
    // The machine as it was switched on (screen, keys, clock, random sequence, keys recorded),
    // then the requested replay; the backend, the trace and the watchers stay.
    void beginReplay();
    // True while a replay runs on its virtual clock.
    bool replaying() const { return replaying_; }
    // Polls done so far: a poll that is waiting for its time is not done yet.
    std::int64_t pollsDone() const { return pollsDone_; }
    // Sees every trace line, those of a replay too (which the trace leaves out).
    void setTraceWatcher(std::function<void(std::string_view)> watcher);
    // Offers the screen as polls leave it, except during a replay (see PollPictures).
    void setPollPictures(PollPictures keep);

    const Framebuffer& screen() const { return screen_; }
    int background() const { return background_; }
    int textColour() const { return textColour_; }
    // The program's clock: the backend's, or a replay's virtual one, which it goes on from.
    double nowSeconds();
    std::int64_t pollCount() const { return pollCount_; }
    const KeyScript& recordedKeys() const { return recorded_; }
    // True while the key script still has keys to give.
    bool scriptPending() const { return scripted_ && !scripted_->done(); }
    // Shows the picture if it changed since it was last shown, not before the pass that drew
    // it is due.
    void presentIfChanged();

  private:
    void waitUntil(double deadlineSeconds);
    // The backend's wait on the program's clock; during a replay the virtual clock moves.
    bool backendWait(double deadlineSeconds, bool untilKey);
    void markChanged();
    void endReplay();
    void soundTone(double frequencyHz, double durationSeconds);
    std::string nextKey();
    std::string polledKey();  // polls until a key comes
    // What the program reads keys for, as the backend was last told.
    void tellKeyContext(KeyContext context);
    void setPixel(int x, int y, int colour);
    void horizontalSpan(int x1, int x2, int y, int colour);
    void printCell(int row, int col, std::uint8_t code);
    // After each drawing operation: shows it and lets its drawing time pass, while visible.
    void drawingDone();
    // Shows the picture (see presentIfChanged) when due at `dueSeconds`, or with the sound the
    // program is about to start.
    void presentChanged(double dueSeconds);
    void presentWithSound();
    // Shows the picture unless the flash guard holds it back; true when shown.
    bool showPicture();
    // When the program's clock stands now: the latest pass that ran ahead, or the backend's.
    double programSeconds();
    // Where a sound asked for now would start (see soundTone).
    double nextSoundStartSeconds();
    // The narration hears of a sound before it plays and of its end after.
    void narrateSoundBegins();
    void narrateSoundEnds();

    Backend& backend_;
    ConsoleSettings settings_;
    KeyQueue keys_;
    KeyContext keyContext_ = KeyContext::AnyKey;  // as set by the program
    std::optional<KeyContext> toldContext_;       // as the backend was last told
    Framebuffer screen_;
    int background_ = 0;
    int textColour_ = 15;
    int cursorX_ = 0;
    int cursorY_ = 0;
    bool changed_ = true;
    bool stopped_ = false;
    bool visibleDrawing_ = false;
    double drawingDueSeconds_ = 0.0;  // when the latest visible drawing is done
    std::function<void(std::string_view)> traceSink_;
    std::function<void(std::string_view)> traceWatcher_;
    PollPictures pollPictures_;
    bool pictureUnkept_ = true;  // the screen changed since the last picture kept
    // Replays.
    std::optional<ReplayPlan> pendingReplay_;
    bool replaying_ = false;
    std::int64_t replayUntilPoll_ = 0;
    std::string replayDoneTrace_;
    double replaySeconds_ = 0.0;
    std::int64_t replayWaits_ = 0;
    double replayRespondedSeconds_ = 0.0;
    double clockOffsetSeconds_ = 0.0;  // the program's clock less the backend's
    std::int64_t pollsDone_ = 0;
    Narration* narration_ = nullptr;
    std::unique_ptr<FlashGuard> flashGuard_;  // with reduced flashes
    bool pictureHeld_ = false;                // the guard held the latest picture back
    std::string soundCaption_;                // what the sounds since the last poll mean
    // Pace and sound timeline.
    double pollDeadline_ = 0.0;
    double passSeconds_ = 0.0;     // the time the latest poll stands for
    double carriedSeconds_ = 0.0;  // how far the latest batch ran ahead of a key that ended it
    bool onPollGrid_ = false;      // nothing but polls and their batches since the last poll
    double toneEnd_ = 0.0;
    std::int64_t pollCount_ = 0;
    std::int64_t idlePollsInRow_ = 0;
    std::optional<KeyScript::Reader> scripted_;  // the script's next key
    KeyScript recorded_;
    std::uint64_t randomState_;
};

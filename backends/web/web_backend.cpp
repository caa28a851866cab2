// The page as a window: the canvas, the page's keys and WebAudio, reached through the small
// interface the page script sets up as `morvaxPage` (web/page/program.js).
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "backends/web/page_input.h"
#include "backends/window/rewind_view.h"
#include "backends/window/saves_folder.h"
#include "backends/window/window_backend.h"
#include "services/narration.h"
#include "services/tone_stream.h"

namespace {

// The page's side of the backend. Each returns at once. (Their bodies are JavaScript, which
// clang-format would break.)
// clang-format off
EM_JS(double, pageNowMs, (), { return performance.now(); });
// The page's next event (a key pressed or let go, one of the page's buttons, the tab hidden or
// shown), its name written into `buffer`: 0 when none waits, else 1 + its PageEventKind, and
// `id`, `repeat` and the key's `code` set.
EM_JS(int, pageTakeEvent, (char* buffer, int size, int* id, int* repeat, char* code), {
    const event = morvaxPage.takeEvent();
    if (event === null) return 0;
    stringToUTF8(event.name, buffer, size);
    stringToUTF8(event.code, code, size);
    HEAP32[id >> 2] = event.id;
    HEAP32[repeat >> 2] = event.repeat ? 1 : 0;
    return 1 + event.kind;
});
// The keys of the player's own as the page keeps them ("Right:p,Left:o"), into `buffer`.
EM_JS(void, pageKeyMapList, (char* buffer, int size),
      { stringToUTF8(morvaxPage.keyMapList(), buffer, size); });
// Its length in bytes, as UTF-8.
EM_JS(int, pageKeyMapListBytes, (), { return lengthBytesUTF8(morvaxPage.keyMapList()); });
// The list's usable entries, which the page keeps in place of the list it was given.
EM_JS(void, pageKeepKeyMapList, (const char* usable),
      { morvaxPage.keepKeyMapList(UTF8ToString(usable)); });
// Says on the page (and in the console) what could not be used.
EM_JS(void, pageNotice, (const char* text), { morvaxPage.notice(UTF8ToString(text)); });
// The volume and mute the page keeps for the player: percent + 1000 when muted.
EM_JS(int, pageStoredSound, (), { return morvaxPage.storedSound(); });
// The page shows (and keeps) the volume and mute the window's controls now have.
EM_JS(void, pageShowSound, (int volumePercent, int muted),
      { morvaxPage.showSound(volumePercent, muted !== 0); });
// Held by Pause or a hidden tab: the page stops the sound and says so, or goes on.
EM_JS(void, pageShowPause, (int paused), { morvaxPage.showPause(paused !== 0); });
// The page offers the 640 x 350 RGBA picture as the PNG file `name`.
EM_JS(void, pageSaveScreenshot, (const char* name, const std::uint8_t* rgba, int bytes), {
    morvaxPage.saveScreenshot(UTF8ToString(name), HEAPU8.slice(rgba, rgba + bytes));
});
// Hands the page a 640 x 350 RGBA picture to draw at its next animation frame.
EM_JS(void, pageShow, (const std::uint8_t* rgba, int bytes),
      { morvaxPage.show(HEAPU8.subarray(rgba, rgba + bytes)); });
// The audio device's sample rate, or 0 while the page has no running, unmuted audio.
EM_JS(int, pageAudioRate, (), { return morvaxPage.audioRate(); });
// A tone is coming: the page wakes an audio device it suspended while all was silent.
EM_JS(void, pageSoundComing, (), { morvaxPage.soundComing(); });
// Frames the audio device has played so far.
EM_JS(double, pageAudioFrame, (), { return morvaxPage.audioFrame(); });
// Gives the speaker `count` samples to play from audio frame `startFrame` on.
EM_JS(void, pagePlaySamples, (double startFrame, const float* samples, int count), {
    morvaxPage.playSamples(startFrame, HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
});
// True when the page asked for a recording to be played on a virtual clock (?fast).
EM_JS(int, pageWantsFastReplay, (), { return morvaxPage.fast ? 1 : 0; });
EM_JS(void, pageOfferRecording, (), { morvaxPage.offerRecording(); });
// The program has ended: the page says so and offers to start it again.
EM_JS(void, pageEnded, (), { morvaxPage.ended(); });
// The saves, kept by the page in the browser's storage (web/page/saves.js). True when a save
// of that name is kept.
EM_JS(int, pageHasSave, (const char* name), { return morvaxPage.hasSave(UTF8ToString(name)) ? 1 : 0; });
// Keeps the save `text` as `name`; false when it cannot be kept, not even for the session.
EM_JS(int, pageKeepSave, (const char* name, const char* text),
      { return morvaxPage.keepSave(UTF8ToString(name), UTF8ToString(text)) ? 1 : 0; });
// Takes the save to load: the newest (`chosen` 0) or the one the player chose in the page's
// menu or from a file (1). Its name and text wait for pageCopyTaken; the text's length in
// bytes, or -1 when there is none.
EM_JS(int, pageTakeSave, (int chosen), { return morvaxPage.takeSave(chosen !== 0); });
EM_JS(void, pageCopyTaken, (char* name, int nameSize, char* text),
      { morvaxPage.copyTaken((bytes) => HEAPU8.set(bytes, text), (value) => stringToUTF8(value, name, nameSize)); });
// Says on the page what a save key did: `what` names it ("saved", "loaded", "countdown", ...),
// `detail` the save's name, a reason or the countdown's number.
EM_JS(void, pageSavesSay, (const char* what, const char* detail),
      { morvaxPage.savesSay(UTF8ToString(what), UTF8ToString(detail)); });
// Shows a caption (what a sound means, what the picture shows by colour alone) in the page's
// strip below the picture, for a few seconds.
EM_JS(void, pageCaption, (const char* text), { morvaxPage.caption(UTF8ToString(text)); });
// Rewinding holds the speaker as a pause does, without the pause's banner.
EM_JS(void, pageHoldSound, (int held), { morvaxPage.holdSound(held !== 0); });
// Hands control back to the page for `ms` milliseconds, or until the next key or tap.
EM_JS(void, pageSleep, (double ms), {
    Asyncify.handleSleep(function (wakeUp) { morvaxPage.sleep(ms, wakeUp); });
});
// clang-format on

// Tones are rendered this far ahead of what the device plays: enough to bridge the page's
// late wake-ups, whose timers are only a few milliseconds exact.
constexpr double kAudioAheadSeconds = 0.05;
// Idle polls are served in batches at this pace: each wake-up of the page costs more than the
// polls it serves (the page's timers, unwinding and rewinding the stack), and a key wakes the
// page at once. The polls keep their number and order; only their moment moves by this much.
constexpr double kIdleWakeSeconds = 0.05;
// The program's clock may lag the page's by this much before it jumps to it (a busy or hidden
// page), so missed polls are never made up in a burst.
constexpr double kMostLagSeconds = kIdleWakeSeconds + 0.05;
// A hold-up longer than this drops the stream's past instead of rendering it.
constexpr double kMostCatchUpSeconds = 1.0;
// While sound may play, a wait wakes at least this often to render the next samples.
constexpr double kAudioFeedSeconds = 0.01;
// The browser runs a timer set from within a timer's callback no sooner than this after it
// was set, however short it asks for.
constexpr double kShortestSleepSeconds = 0.005;
// Samples are handed over in whole render quanta of WebAudio.
constexpr int kAudioQuantum = 128;
// A wait ends this close to its deadline, since the page's timers are whole milliseconds.
constexpr double kDeadlineSlackSeconds = 0.0005;
// A replay on the virtual clock hands control back to the page this often (real time), so
// the picture and the page stay alive.
constexpr double kFastYieldSeconds = 0.05;
constexpr int kKeyBufferBytes = 64;
// Far more than any list of keys of one's own; what a longer one holds beyond is said.
constexpr int kKeyMapListBytes = 64 * 1024;
// While held, the page wakes the program only for its events.
constexpr double kHeldWakeSeconds = 3600.0;
constexpr int kSaveNameBytes = 256;
// The page's action that loads the save the player chose in its menu or from a file.
constexpr std::string_view kLoadChosenAction = "load-chosen";

// The options with what the page keeps for the player (it keeps no settings file): the volume
// and mute (?mute and --mute still start muted) and the keys of the player's own (?keys=), each
// entry that cannot be used said once and not kept.
WindowOptions withPageSettings(WindowOptions options) {
    const int stored = pageStoredSound();
    if (stored >= 0) {
        options.state.volumePercent = stored % 1000;
        options.state.mute = options.state.mute || stored >= 1000;
    }
    // Taken whole, by its length: a NUL in it is an entry's fault to say, not its end.
    const int bytes = std::min(pageKeyMapListBytes(), kKeyMapListBytes);
    std::vector<char> list(static_cast<std::size_t>(bytes) + 1);
    pageKeyMapList(list.data(), static_cast<int>(list.size()));
    KeyMapListParse keys =
        parseKeyMapList(std::string_view(list.data(), list.size() - 1), options.language);
    if (pageKeyMapListBytes() > kKeyMapListBytes) {
        keys.errors.emplace_back(
            options.language == Language::German
                ? "die Liste ist länger als 64 KiB; der Rest wird nicht benutzt"
                : "the list is longer than 64 KiB; what follows is not used");
    }
    for (const std::string& error : keys.errors) {
        pageNotice((options.programName + ": ?keys=: " + error).c_str());
    }
    pageKeepKeyMapList(keys.usable.c_str());
    options.keyboard.keys = std::move(keys.mappings);
    return options;
}

class WebBackend;
WebBackend* activeBackend = nullptr;

class WebBackend final : public Backend {
  public:
    explicit WebBackend(const WindowOptions& options)
        : options_(withPageSettings(options)),
          input_(options_),
          startMs_(pageNowMs()),
          rgba_(kScreenWidth * kScreenHeight * 4) {
        virtualClock_ = pageWantsFastReplay() != 0 && options_.replaying && options_.replaying();
        if (options_.recordingSoFar) pageOfferRecording();
        pageShowSound(input_.controls().volumePercent(), input_.controls().muted() ? 1 : 0);
        activeBackend = this;
    }
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;
    // The window closes when the run is over.
    ~WebBackend() override {
        if (activeBackend == this) activeBackend = nullptr;
        pageEnded();
    }

    double nowSeconds() override {
        followReplay();
        return virtualClock_ ? virtualSeconds_ : pacedSeconds_;
    }
    bool waitUntil(double deadlineSeconds, KeyQueue& keys) override {
        return wait(deadlineSeconds, keys, false);
    }
    bool waitUntilKey(double deadlineSeconds, KeyQueue& keys) override {
        return wait(deadlineSeconds, keys, true);
    }
    void present(const Framebuffer& screen, int background) override;
    void setKeyContext(KeyContext context) override { input_.setKeyContext(context); }
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override;
    // The texts are the page's speech's (platform/speech_web.cpp); the captions go to its strip.
    void narrate(const Cue& cue) override {
        if (cue.kind != CueKind::Speech) pageCaption(cue.text.c_str());
    }

    // The keys played so far as a recording; the text lives until the next call.
    const std::string& recordingSoFar() {
        recording_ = options_.recordingSoFar ? options_.recordingSoFar() : std::string();
        return recording_;
    }
    // The run so far as a save, for the automatic save the page keeps when it is closed;
    // "" for a program without saves. The text lives until the next call.
    const std::string& saveSoFar() {
        recording_ = options_.saves.any() ? options_.saves.saveText() : std::string();
        return recording_;
    }
    bool respondDuringReplay() override;

  private:
    // The page's clock since the start, running on while the machine is held.
    double wallSeconds() const { return (pageNowMs() - startMs_) / 1000.0; }
    // The program's clock, which stands while the machine is held.
    double realSeconds() const { return input_.controls().programSeconds(wallSeconds()); }
    // The page's clock, continuing where a replay on the virtual clock left off.
    double pageSeconds() const { return realSeconds() + realOffsetSeconds_; }
    bool soundPending() const { return tones_ && pacedSeconds_ < soundEndSeconds_; }
    // The speaker's clock at the program's `programSeconds`: the program's clock at full
    // speed, stretched at a lower one.
    double soundSeconds(double programSeconds) const {
        return soundBaseSeconds_ + (programSeconds - soundProgramBaseSeconds_) / soundSpeed_;
    }
    void followReplay();
    // `idlePolls`: the wait between idle polls, served in batches and ended by a key.
    bool wait(double deadlineSeconds, KeyQueue& keys, bool idlePolls);
    void takeKeys(KeyQueue& keys);
    // Hands the held keys to the program, in order.
    void releaseHeld(KeyQueue& keys);
    void takeEvents(KeyQueue& keys);
    // When the next repeat of a held key is due, on the program's clock.
    double nextRepeatSeconds() const;
    void doRequest(WindowRequest request);
    // The save keys' work: a save kept by the page, and the save `chosen` by the player in the
    // page's menu or else the newest loaded.
    void saveGame();
    void loadSave(bool chosen);
    // Keeps the run so far as a save of `kind`; its name, or "" when it could not be kept.
    std::string keepSave(SaveKind kind);
    void beginRewind();
    // Stepping back while the rewind key is held, then the countdown; true while it holds the
    // wait.
    bool holdForRewind();
    // Draws `screen` at the page's next animation frame.
    void showPicture(const Framebuffer& screen, int background);
    void feedAudio();
    void sleepSeconds(double seconds);

    WindowOptions options_;
    WindowInput input_;
    PageEvents pageEvents_;
    double startMs_;
    std::vector<std::uint8_t> rgba_;
    // A replay on the virtual clock runs it until the recording is used up; the real clock
    // then takes over from the time reached, so time never goes back.
    bool virtualClock_ = false;
    double virtualSeconds_ = 0.0;
    double realOffsetSeconds_ = 0.0;
    double lastYieldSeconds_ = 0.0;
    // The program's clock: the page's clock as of the last wait, moved on by whole waits, so
    // idle polls can be served in batches without losing a poll.
    double pacedSeconds_ = 0.0;
    // Keys taken from the page during idle polls, held until the program's clock has come up
    // to the time the first of them came.
    KeyQueue held_;
    double heldSinceSeconds_ = 0.0;
    double lastWakeSeconds_ = 0.0;
    // Until then the speaker has samples to play and waits wake in time to render them.
    double soundEndSeconds_ = 0.0;
    // The speaker's clock (soundSeconds) went on from soundBaseSeconds_ at the program's
    // soundProgramBaseSeconds_, at soundSpeed_.
    double soundSpeed_ = 1.0;
    double soundBaseSeconds_ = 0.0;
    double soundProgramBaseSeconds_ = 0.0;
    // The speaker, made when the page's audio runs; its sample 0 plays at audio frame
    // streamStartFrame_.
    std::unique_ptr<ToneStream> tones_;
    double streamStartFrame_ = 0.0;
    std::vector<float> samples_;
    std::string recording_;
    // The picture last handed in, which a rewind's countdown is drawn on.
    Framebuffer latest_{};
    int latestBackground_ = 0;
    RewindView rewind_;
    bool endWait_ = false;  // a load or a rewind's end ends the program's wait at once
};

void WebBackend::followReplay() {
    if (!virtualClock_ || (options_.replaying && options_.replaying())) return;
    virtualClock_ = false;
    realOffsetSeconds_ = virtualSeconds_ - realSeconds();
    pacedSeconds_ = virtualSeconds_;
}

void WebBackend::sleepSeconds(double seconds) {
    // The one place the program hands control back to the page: ASYNCIFY unwinds to the
    // browser here and resumes after the timer or the next key.
    pageSleep(std::max(0.0, seconds * 1000.0));
}

bool WebBackend::wait(double deadlineSeconds, KeyQueue& keys, bool idlePolls) {
    if (virtualClock_) {
        virtualSeconds_ = std::max(virtualSeconds_, deadlineSeconds);
        if (realSeconds() - lastYieldSeconds_ >= kFastYieldSeconds) {
            sleepSeconds(0.0);
            lastYieldSeconds_ = realSeconds();
        }
        takeKeys(keys);
        endWait_ = false;
        return true;
    }
    while (true) {
        const bool wasHeld = !held_.empty();
        takeKeys(held_);
        if (endWait_) {
            // A load or a rewind: the program starts again, and what was typed ahead is gone.
            endWait_ = false;
            held_.clear();
            return true;
        }
        if (holdForRewind()) continue;
        if (!wasHeld && !held_.empty()) heldSinceSeconds_ = pageSeconds();
        // During a tone or a drawing the keys wait in the type-ahead buffer, as on the old PC.
        if (!idlePolls) releaseHeld(keys);
        feedAudio();
        const double now = pageSeconds();
        if (idlePolls && !keys.empty()) return true;
        if (idlePolls && !held_.empty()) {
            // A key that came while idle polls lagged behind the page's clock first brings the
            // program's clock up to its time: the polls left behind run at once, then the
            // key's own at the key's time. No poll is lost, and what the key starts (a jump's
            // first step, say) has its whole time.
            const double keyLag = heldSinceSeconds_ - deadlineSeconds;
            if (keyLag > kDeadlineSlackSeconds && keyLag <= kMostLagSeconds) {
                pacedSeconds_ = std::max(pacedSeconds_, deadlineSeconds);
                return true;
            }
            if (keyLag <= kMostLagSeconds) {
                pacedSeconds_ = std::max(pacedSeconds_, heldSinceSeconds_);
                releaseHeld(keys);
                return true;
            }
        }
        if (now >= deadlineSeconds - kDeadlineSlackSeconds) {
            // Late by more than a batch (a busy or hidden page): the clock jumps to now and
            // the polls missed are not made up in a burst.
            pacedSeconds_ = now - deadlineSeconds > kMostLagSeconds
                                ? now
                                : std::max(pacedSeconds_, deadlineSeconds);
            return true;
        }
        double wake = deadlineSeconds;
        if (soundPending()) {
            wake = std::min(wake, now + kAudioFeedSeconds);
            // No sleep shorter than the browser's timers allow is left before the deadline:
            // it would wake late.
            if (deadlineSeconds - wake < kShortestSleepSeconds) wake = deadlineSeconds;
        } else if (idlePolls) {
            // Idle polls wait for the next batch's wake-up and then run at once, up to the
            // page's clock; a key wakes the page at once. Every other wait (a tone, a picture
            // that builds up) ends at its time.
            wake = std::max(wake, lastWakeSeconds_ + kIdleWakeSeconds);
        }
        // A held key's next repeat comes at its time, as a key does.
        wake = std::min(wake, nextRepeatSeconds());
        // The program's seconds are longer than the page's at a lower speed.
        sleepSeconds((wake - now) / input_.controls().speed());
        lastWakeSeconds_ = pageSeconds();
    }
}

void WebBackend::releaseHeld(KeyQueue& keys) {
    while (!held_.empty()) keys.push(held_.pop());
}

void WebBackend::takeKeys(KeyQueue& keys) {
    takeEvents(keys);
    // Held by Pause or a hidden tab: no wait returns, so no pass runs, and the program's clock
    // stands until a key (or showing the tab) ends the hold.
    while (input_.controls().paused()) {
        sleepSeconds(kHeldWakeSeconds);
        takeEvents(keys);
    }
    // A held key's repeats, and a pad's keys that did not fit at once.
    input_.takeDueKeys(wallSeconds(), keys);
}

double WebBackend::nextRepeatSeconds() const {
    const double wall = input_.nextRepeatSeconds();
    if (wall >= std::numeric_limits<double>::max()) return wall;
    return input_.controls().programSeconds(wall) + realOffsetSeconds_;
}

void WebBackend::takeEvents(KeyQueue& keys) {
    char buffer[kKeyBufferBytes];
    char code[kKeyBufferBytes];
    int id = 0;
    int repeat = 0;
    while (const int kind = pageTakeEvent(buffer, sizeof buffer, &id, &repeat, code)) {
        const PageEvent event{static_cast<PageEventKind>(kind - 1), id, buffer, repeat != 0, code};
        if (event.kind == PageEventKind::Action && event.name == kLoadChosenAction) {
            if (!rewind_.holding() && !virtualClock_) loadSave(true);
            continue;
        }
        doRequest(pageEvents_.handle(input_, event, wallSeconds(), keys));
    }
}

void WebBackend::doRequest(WindowRequest request) {
    WindowControls& controls = input_.controls();
    switch (request) {
        case WindowRequest::None:
        case WindowRequest::ToggleFullscreen:  // the page's own script switches fullscreen
            break;
        case WindowRequest::SaveGame:
            if (options_.saves.any()) saveGame();
            break;
        case WindowRequest::LoadGame:
            // Not while rewinding, nor while a recording plays on the virtual clock (?fast).
            if (options_.saves.any() && !rewind_.holding() && !virtualClock_) loadSave(false);
            break;
        case WindowRequest::BeginRewind:
            if (options_.saves.any() && !rewind_.holding() && !virtualClock_) beginRewind();
            break;
        case WindowRequest::EndRewind:
            if (rewind_.phase() != RewindView::Phase::Rewinding) break;
            rewind_.letGo();
            options_.saves.resumeRewind();
            tones_.reset();
            endWait_ = true;
            break;
        case WindowRequest::ApplySound:
            pageShowSound(controls.volumePercent(), controls.muted() ? 1 : 0);
            controls.soundApplied(true, wallSeconds());
            break;
        case WindowRequest::ApplyPause:
            pageShowPause(controls.paused() ? 1 : 0);
            break;
        case WindowRequest::SaveScreenshot: {
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            pageSaveScreenshot(controls.screenshotName(local, 1).c_str(), rgba_.data(),
                               static_cast<int>(rgba_.size()));
            break;
        }
    }
}

bool WebBackend::respondDuringReplay() {
    // The page lives on meanwhile; what is typed belongs to no poll of the run replayed.
    sleepSeconds(0.0);
    KeyQueue dropped;
    takeEvents(dropped);
    return true;
}

std::string WebBackend::keepSave(SaveKind kind) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The first free name, as in a folder: a save never replaces another, but the automatic
    // one, which the page keeps by itself.
    std::string name;
    for (int copy = 1;; ++copy) {
        name = saveFileName(options_.programName, kind, local, copy);
        if (pageHasSave(name.c_str()) == 0) break;
    }
    const std::string text = options_.saves.saveText();
    return pageKeepSave(name.c_str(), text.c_str()) != 0 ? name : std::string();
}

void WebBackend::saveGame() {
    const std::string name = keepSave(SaveKind::Saved);
    if (name.empty()) {
        pageSavesSay("notKept", "");
        return;
    }
    options_.saves.saved();
    pageSavesSay("saved", name.c_str());
}

void WebBackend::loadSave(bool chosen) {
    const int bytes = pageTakeSave(chosen ? 1 : 0);
    if (bytes < 0) {
        pageSavesSay("noSave", "");
        return;
    }
    std::vector<char> name(kSaveNameBytes);
    std::string text(static_cast<std::size_t>(bytes), '\0');
    pageCopyTaken(name.data(), static_cast<int>(name.size()), text.data());
    const std::string problem = options_.saves.check(text);
    if (!problem.empty()) {
        pageSavesSay("cannotLoad", (std::string(name.data()) + ": " + problem).c_str());
        return;
    }
    // The game it replaces is kept first, so a load by mistake loses nothing.
    if (keepSave(SaveKind::BeforeLoad).empty()) {
        pageSavesSay("notKeptBeforeLoad", "");
        return;
    }
    options_.saves.load(text);
    tones_.reset();
    endWait_ = true;
    pageSavesSay("loaded", name.data());
}

void WebBackend::beginRewind() {
    if (!options_.saves.beginRewind()) {
        pageSavesSay("nothingToRewind", "");
        return;
    }
    rewind_.begin(wallSeconds());
    input_.controls().holdClock(true, wallSeconds());
    pageHoldSound(1);
    pageSavesSay("rewinding", "");
}

bool WebBackend::holdForRewind() {
    if (!rewind_.holding()) return false;
    const double wall = wallSeconds();
    switch (rewind_.phase()) {
        case RewindView::Phase::Rewinding:
            if (rewind_.stepDue(wall)) {
                int background = 0;
                if (const Framebuffer* older = options_.saves.stepBack(background)) {
                    // The countdown is drawn on the picture stepped to, where the replay arrives.
                    latest_ = *older;
                    latestBackground_ = background;
                    showPicture(latest_, latestBackground_);
                }
            }
            break;
        case RewindView::Phase::Resuming:
        case RewindView::Phase::Counting:
            if (const auto change = rewind_.countdownChange(latest_, latestBackground_, wall)) {
                showPicture(change->picture, change->background);
                if (change->number > 0) {
                    pageSavesSay("countdown", std::to_string(change->number).c_str());
                }
            }
            if (!rewind_.holding()) {
                // Play goes on from the picture shown, its clock where it stood.
                pageSavesSay("", "");
                input_.controls().holdClock(false, wall);
                pageHoldSound(input_.controls().paused() ? 1 : 0);
                return false;
            }
            break;
        case RewindView::Phase::Off:
            break;
    }
    sleepSeconds(std::max(
        0.0, std::min(rewind_.nextChangeSeconds(), wall + kHeldWakeSeconds) - wallSeconds()));
    return true;
}

void WebBackend::present(const Framebuffer& screen, int background) {
    latest_ = screen;
    latestBackground_ = background;
    showPicture(screen, background);
}

void WebBackend::showPicture(const Framebuffer& screen, int background) {
    std::array<Rgb, 16> colours{};
    for (int index = 0; index < 16; ++index) colours[index] = displayedColour(index, background);
    std::uint8_t* out = rgba_.data();
    for (const std::uint8_t pixel : screen.pixels) {
        const Rgb rgb = colours[pixel & 15];
        out[0] = rgb.r;
        out[1] = rgb.g;
        out[2] = rgb.b;
        out[3] = 0xFF;
        out += 4;
    }
    // Drawn by the page at its next animation frame, the latest picture only.
    pageShow(rgba_.data(), static_cast<int>(rgba_.size()));
}

void WebBackend::queueTone(double frequencyHz, double startSeconds, double durationSeconds) {
    if (virtualClock_) return;
    pageSoundComing();
    feedAudio();
    if (!tones_) return;
    // The speaker plays on the page's clock: at a lower speed a tone lasts longer in it, at the
    // same pitch. A change of speed goes on from where the sound's clock stands.
    const double speed = input_.controls().speed();
    if (speed != soundSpeed_) {
        soundBaseSeconds_ = soundSeconds(startSeconds);
        soundProgramBaseSeconds_ = startSeconds;
        soundSpeed_ = speed;
    }
    tones_->queueTone(frequencyHz, soundSeconds(startSeconds), durationSeconds / speed);
    soundEndSeconds_ = std::max(soundEndSeconds_,
                                startSeconds + durationSeconds +
                                    (ToneStream::kMaxLatencySeconds + kAudioAheadSeconds) * speed);
}

void WebBackend::feedAudio() {
    const int rateHz = input_.controls().muted() || virtualClock_ ? 0 : pageAudioRate();
    if (rateHz == 0) {
        // Silent until the page's audio runs (after the first key or click) or while muted;
        // the timing of the program is the same either way.
        tones_.reset();
        return;
    }
    const double frame = pageAudioFrame();
    if (!tones_ || tones_->sampleRateHz() != rateHz) {
        tones_ = std::make_unique<ToneStream>(rateHz);
        streamStartFrame_ = frame;
    }
    auto played = static_cast<std::int64_t>(frame - streamStartFrame_);
    std::int64_t rendered = tones_->renderedSamples();
    if (played - rendered > std::llround(kMostCatchUpSeconds * rateHz)) {
        // The page was held up for long (a hidden tab): start again from now rather than
        // render the past.
        tones_ = std::make_unique<ToneStream>(rateHz);
        streamStartFrame_ = frame;
        played = 0;
        rendered = 0;
    }
    // After a shorter hold-up the stream renders on where it was: the page's speaker drops
    // what is already past, and the tones keep their timeline.
    const std::int64_t target = played + std::llround(kAudioAheadSeconds * rateHz);
    const std::int64_t count = (target - rendered) / kAudioQuantum * kAudioQuantum;
    if (count <= 0) return;
    samples_.resize(static_cast<std::size_t>(count));
    tones_->render(samples_);
    // Silence need not travel: where the speaker has no samples it plays none.
    if (std::all_of(samples_.begin(), samples_.end(), [](float v) { return v == 0.0f; })) return;
    if (const float gain = input_.controls().speakerGain(); gain != 1.0f) {
        for (float& sample : samples_) sample *= gain;
    }
    pagePlaySamples(streamStartFrame_ + static_cast<double>(rendered), samples_.data(),
                    static_cast<int>(count));
}

}  // namespace

std::span<const KeyHelp> windowKeysHelp() {
    // The window's keys but F12, which stays the browser's (the page has a screenshot button).
    static const std::vector<KeyHelp> kPageKeys = [] {
        std::vector<KeyHelp> keys;
        for (const KeyHelp& key : windowControlsHelp()) {
            if (key.keys != "F12") keys.push_back(key);
        }
        return keys;
    }();
    return kPageKeys;
}

bool windowKeepsSettings() {
    return false;
}

std::unique_ptr<Backend> openWindowBackend(const WindowOptions& options, std::string& /*error*/) {
    return std::make_unique<WebBackend>(options);
}

// The keys played so far as a recording, for the page's download link ("" when not recording).
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvaxRecordingSoFar() {
    return activeBackend != nullptr ? activeBackend->recordingSoFar().c_str() : "";
}

// The run so far as a save, for the automatic save the page keeps when it is closed or hidden
// ("" when the program has no saves).
extern "C" EMSCRIPTEN_KEEPALIVE const char* morvaxSaveSoFar() {
    return activeBackend != nullptr ? activeBackend->saveSoFar().c_str() : "";
}

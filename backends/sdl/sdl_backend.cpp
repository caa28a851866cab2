#include "backends/window/window_backend.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "backends/screenshot/png.h"
#include "backends/sdl/display_error.h"
#include "backends/sdl/held_pictures.h"
#include "backends/sdl/held_stderr.h"
#include "backends/sdl/quiet_alsa.h"
#include "backends/sdl/sdl_pads.h"
#include "backends/sdl/sdl_probe.h"
#include "backends/sdl/sdl_speaker.h"
#include "backends/sdl/sdl_x11.h"
#include "backends/sdl/system_wait.h"
#include "backends/sdl/window_fullscreen.h"
#include "backends/sdl/window_keys.h"
#include "backends/sdl/window_picture.h"
#include "backends/sdl/window_size.h"
#include "backends/window/caption_strip.h"
#include "backends/window/rewind_view.h"
#include "backends/window/saves_folder.h"
#include "backends/window/window_controls.h"
#include "platform/atomic_file.h"
#include "platform/pictures_folder.h"
#include "platform/stop_request.h"

namespace {

// Hands the icon to the window manager (SDL copies the pixels).
void setIcon(SDL_Window* window, const WindowIcon& icon) {
    if (icon.rgba.size() != std::size_t(icon.sizePx) * icon.sizePx * 4 || icon.sizePx == 0) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(icon.rgba.data()), icon.sizePx, icon.sizePx, 32, icon.sizePx * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

constexpr double kFallbackRefreshHz = 60.0;
// A wait ends this close to its deadline, since waits are whole milliseconds.
constexpr double kDeadlineSlackSeconds = 0.0005;
// A picture is drawn within a wait only if it ends this long before the wait's deadline ...
constexpr double kDrawingMarginSeconds = 0.001;
// ... else as much of it as fits, if that is this long at least, and the rest at the next
// wake-ups: a large change is shown in parts within a frame or two, never held back.
constexpr double kSmallestPartSeconds = 0.002;
// A wait closes a speaker that has been silent long only if it has this long to go.
constexpr double kSpeakerCloseRoomSeconds = 0.04;
// A picture that found no wait with room even for a part is drawn whole once it has waited
// this long.
constexpr double kLongestFrameWaitSeconds = 0.1;
// Events pushed by other threads do not wake a wait on the display; they are taken at every
// wake-up. The display itself is pumped when it has input, after drawing, and at least this
// often while waits follow each other.
constexpr double kPumpIntervalSeconds = 0.5;
// While a game pad is there it is read once a display frame: its buttons come only by pumping.
constexpr double kPadPumpSeconds = 1.0 / 60.0;
// The largest window, in pixels each way, and so the largest buffer of its picture (256 MiB):
// beyond any screen made, far below sizes whose byte counts overflow.
constexpr int kMaxWindowPixels = 8192;

// SDL's video drivers that put a window on a screen, as a list for SDL_HINT_VIDEODRIVER.
std::string visibleVideoDrivers() {
    constexpr std::array<std::string_view, 3> kInvisible{"offscreen", "dummy", "evdev"};
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string_view name = SDL_GetVideoDriver(i);
        if (std::find(kInvisible.begin(), kInvisible.end(), name) != kInvisible.end()) continue;
        if (!list.empty()) list += ',';
        list += name;
    }
    return list;
}

class SdlBackend final : public Backend {
  public:
    explicit SdlBackend(const WindowOptions& options)
        : input_(options),
          saves_(options.saves),
          programName_(options.programName),
          showCaptions_(options.showCaptions) {}
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;
    ~SdlBackend() override;

    bool start(const WindowOptions& options, std::string& error);

    double nowSeconds() override;
    bool waitUntil(double deadlineSeconds, KeyQueue& keys) override {
        return wait(deadlineSeconds, keys, false);
    }
    bool waitUntilKey(double deadlineSeconds, KeyQueue& keys) override {
        return wait(deadlineSeconds, keys, true);
    }
    void present(const Framebuffer& screen, int background) override;
    bool keepsPicturesUntilDue() const override { return true; }
    void presentWhenDue(const Framebuffer& screen, int background, double dueSeconds) override;
    void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override;
    void setKeyContext(KeyContext context) override { input_.setKeyContext(context); }
    std::string failure() const override { return failure_; }
    bool deviceStuck() const override { return speaker_.stuck(); }
    void cancelTones() override { speaker_.clear(); }
    void narrate(const Cue& cue) override;
    void narrateLonger(const Cue& cue) override { narrate(cue); }
    bool respondDuringReplay() override;

    SdlFrameStats frameStats() const {
        SdlFrameStats stats = stats_;
        stats.refreshSeconds = refreshSeconds_;
        return stats;
    }
    std::int64_t toneSamplesRendered() const { return speaker_.renderedSamples(); }
    std::size_t queuedTones() const { return speaker_.queuedSegments(); }

  private:
    bool wait(double deadlineSeconds, KeyQueue& keys, bool untilKey);
    // The latest held picture due by `dueBySeconds` becomes the one the next frame shows.
    void takeHeldPicture(double dueBySeconds);
    void openAudio();
    WindowSize initialSize(const WindowOptions& options) const;
    void handleEvent(const SDL_Event& event, KeyQueue& keys);
    double pumpIntervalSeconds() const;
    // Draws the latest picture, or as much of it as fits in `budgetSeconds`.
    void showFrame(double budgetSeconds = std::numeric_limits<double>::infinity());
    bool capWindowSize();
    void waitForDisplay(int timeoutMs, KeyQueue& keys);
    void doRequest(WindowRequest request);
    // The rewind key's work: stepping back, then the countdown; true while it holds the wait.
    bool holdForRewind(KeyQueue& keys);
    void takeEvents(KeyQueue& keys);
    void saveScreenshot();
    void applySound();
    void applyPause();
    void showTitle();
    void checkWindowSize();
    // The strip's lines changed: drawn with the next picture.
    void captionsChanged();
    double wallSeconds() const;
    void close();

    // What keys, pads and the window's keys do, the clock Pause holds, the title's messages.
    WindowInput input_;
    WindowControls& controls() { return input_.controls(); }
    const WindowControls& controls() const { return input_.controls(); }
    WindowSaves saves_;
    std::string programName_;
    RewindView rewind_;
    bool showCaptions_ = false;
    CaptionStrip captions_;
    bool endWait_ = false;  // a load or rewind ends the program's wait at once
    WindowFullscreen fullscreen_;
    bool sdlStarted_ = false;
    bool open_ = false;
    std::string failure_;  // why the window ended, when not by the user
    SDL_Window* window_ = nullptr;
    std::optional<WindowPicture> picture_;
    Uint64 startCounter_ = 0;
    double counterHz_ = 1.0;
    double refreshSeconds_ = 1.0 / kFallbackRefreshHz;
    // The latest picture handed in; shown at once or, if it came too soon, when due.
    Framebuffer latest_{};
    int latestBackground_ = 0;
    bool havePicture_ = false;
    bool framePending_ = false;
    HeldPictures held_;  // pictures handed in before they are due
    double latestDueSeconds_ = 0.0;
    bool drawingInParts_ = false;  // a part of the latest picture is shown, the rest is pending
    double nextFrameDueSeconds_ = 0.0;
    double framePendingSinceSeconds_ = 0.0;
    SdlFrameStats stats_;
    SdlSpeaker speaker_;
    bool audioTried_ = false;   // the device is opened at most once, when first not muted
    bool saidStalled_ = false;  // the user was told that the device takes no more sound
    SdlPads pads_;
    int xConnectionFd_ = -1;   // waited on directly when the window is on X11
    bool pumpPending_ = true;  // the display may have events that were not taken yet
    double nextPumpSeconds_ = 0.0;
};

SdlBackend::~SdlBackend() {
    // The speaker is behind the program's clock: a last tone still sounding plays to its end.
    if (open_) speaker_.drain(0.5);
    const bool audioClosed = speaker_.closeDevice();
    // With the X server or the window gone, SDL would wait forever for the server's answer to
    // the window's end; the program is about to end and takes the window's memory with it.
    if (x11ConnectionLost() || x11WindowDestroyed()) return;
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    // An audio device that no longer takes sound would hold SDL's shut-down for ever.
    if (sdlStarted_ && audioClosed) SDL_Quit();
}

bool SdlBackend::start(const WindowOptions& options, std::string& error) {
    // Tones set the pace: a present that waited for the display's refresh would stall them.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Without a display SDL 2.26 falls back to its invisible drivers; a user would get a
    // program running in no window, so only drivers that show something are tried (unless
    // SDL_VIDEODRIVER asks for one, which wins over this default).
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, visibleVideoDrivers().c_str(), SDL_HINT_DEFAULT);
    // The picture is scaled by our own code straight into the window's own pixels, which the
    // display takes without a graphics stack that would cost some 100 MB of memory more.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    // Without a display the libraries under SDL print lines of their own; the user gets one.
    const char* chosenDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverChosen = chosenDriver != nullptr && *chosenDriver != '\0';
    HeldStderr held;
    const bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    held.release(started || driverChosen);
    if (!started) {
        error = driverChosen
                    ? std::string("cannot open a window: ") + SDL_GetError()
                    : noDisplayError(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
        return false;
    }
    sdlStarted_ = true;
    if (std::string why; !pads_.start(why)) {
        std::fprintf(stderr, "%s: %s\n", controls().programName().c_str(), why.c_str());
    }
    const WindowSize size = initialSize(options);
    controls().opened(size.width, size.height);
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, size.width, size.height, flags);
    SDL_Surface* pixels = window_ != nullptr ? SDL_GetWindowSurface(window_) : nullptr;
    if (pixels == nullptr) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, kMinWindowSize.width, kMinWindowSize.height);
    SDL_SetWindowMaximumSize(window_, kMaxWindowPixels, kMaxWindowPixels);
    setIcon(window_, options.icon);
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) == 0 &&
        mode.refresh_rate > 0) {
        refreshSeconds_ = 1.0 / mode.refresh_rate;
    }
    SDL_StartTextInput();
    xConnectionFd_ = x11ConnectionFd(window_);
    catchX11ConnectionLoss(window_);
    if (options.state.fullscreen) fullscreen_.set(window_, true);
    if (!controls().muted()) openAudio();
    startCounter_ = SDL_GetPerformanceCounter();
    counterHz_ = static_cast<double>(SDL_GetPerformanceFrequency());
    open_ = true;
    // A black window until the program draws.
    SDL_FillRect(pixels, nullptr, SDL_MapRGB(pixels->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
    picture_.emplace(window_, showCaptions_);
    return true;
}

WindowSize SdlBackend::initialSize(const WindowOptions& options) const {
    const int scale = options.scale;
    WindowSize usable;
    if (SDL_Rect bounds; SDL_GetDisplayUsableBounds(0, &bounds) == 0) {
        usable = {bounds.w, bounds.h};
    }
    // A size kept from an earlier run, fitted to this screen without a word; never below the
    // window's least size, which the window would take by itself and report as a change.
    const bool captions = options.showCaptions;
    if (scale <= 0 && options.state.width > 0 && options.state.height > 0) {
        return fitWindow({std::max(options.state.width, kMinWindowSize.width),
                          std::max(options.state.height, kMinWindowSize.height)},
                         usable, captions);
    }
    // Without a scale, the largest whole one that fits.
    if (scale <= 0) {
        if (usable.width <= 0 || usable.height <= 0) return scaledWindow(1, captions);
        return fitWindow({std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, usable,
                         captions);
    }
    // Above the largest scale the window is fitted like any size too large for the screen,
    // and at most to the largest scale (a window of --scale 99 would not fit in an int).
    if (scale > kLargestWindowScale) {
        const WindowSize fitted =
            fitWindow(scaledWindow(kLargestWindowScale, captions), usable, captions);
        const WindowSize unit = scaledWindow(1, captions);
        std::fprintf(stderr,
                     "%s: a window of %lld x %lld does not fit the screen (%d x %d); it opens at "
                     "%d x %d\n",
                     controls().programName().c_str(), static_cast<long long>(unit.width) * scale,
                     static_cast<long long>(unit.height) * scale, usable.width, usable.height,
                     fitted.width, fitted.height);
        return fitted;
    }
    const WindowSize wanted = scaledWindow(scale, captions);
    const WindowSize fitted = fitWindow(wanted, usable, captions);
    if (!(fitted == wanted)) {
        std::fprintf(
            stderr,
            "%s: a window of %d x %d does not fit the screen (%d x %d); it opens at %d x %d\n",
            controls().programName().c_str(), wanted.width, wanted.height, usable.width,
            usable.height, fitted.width, fitted.height);
    }
    return fitted;
}

void SdlBackend::openAudio() {
    if (audioTried_) return;
    audioTried_ = true;
    silenceAlsaMessages();
    std::string reason;
    speaker_.pause(controls().paused());
    if (!speaker_.start(reason)) {
        std::fprintf(stderr, "%s: no audio device (%s); running silent\n",
                     controls().programName().c_str(), reason.c_str());
        return;
    }
    speaker_.setGain(controls().speakerGain());
}

double SdlBackend::wallSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter() - startCounter_) / counterHz_;
}

double SdlBackend::nowSeconds() {
    return controls().programSeconds(wallSeconds());
}

bool SdlBackend::wait(double deadlineSeconds, KeyQueue& keys, bool untilKey) {
    bool frameWaits = false;
    // A signal's stop request ends the wait as closing the window does.
    while (open_ && stopRequest() == 0) {
        double now = nowSeconds();
        // Closing the audio device blocks for a few of its buffers (some 30 ms): only in a wait
        // with room for that and no picture to show.
        if (!framePending_ && deadlineSeconds - now >= kSpeakerCloseRoomSeconds) {
            speaker_.idle(now / controls().speed());
        }
        // Events come from the display, read by pumping, and from other threads, queued
        // directly; taking those costs no system call, so an idle wait pumps only when the
        // display has something or now and then.
        if (pumpPending_ || now >= nextPumpSeconds_) {
            pumpPending_ = false;
            nextPumpSeconds_ = now + pumpIntervalSeconds();
            pumpSystemEvents();
            if (x11ConnectionLost() || x11WindowDestroyed()) {
                failure_ = x11ConnectionLost() ? "lost the connection to the display"
                                               : "the window was destroyed";
                close();
                break;
            }
        }
        takeEvents(keys);
        if (!open_) break;
        showTitle();
        checkWindowSize();
        if (endWait_) {
            endWait_ = false;
            return true;
        }
        if (holdForRewind(keys)) continue;
        if (controls().paused()) {
            // Held: no wait returns, so no pass runs; the picture is still redrawn when the
            // window needs it, and window keys still work.
            if (framePending_ && havePicture_) picture_->draw(latest_, latestBackground_);
            framePending_ = false;
            const double wall = wallSeconds();
            const double wake =
                std::min(controls().nextTitleChangeSeconds(wall), wall + pumpIntervalSeconds());
            waitForDisplay(static_cast<int>(std::lround((wake - wall) * 1000.0)), keys);
            pumpPending_ = true;
            continue;
        }
        // A caption whose time is up leaves the strip.
        if (showCaptions_ && captions_.expire(now)) captionsChanged();
        takeHeldPicture(now + kDeadlineSlackSeconds);
        // A held key's repeats, and a pad's keys that did not fit at once.
        input_.takeDueKeys(wallSeconds(), keys);
        if (untilKey && !keys.empty()) return true;
        const bool frameDue =
            framePending_ && !frameWaits &&
            (drawingInParts_ || now >= nextFrameDueSeconds_ - kDeadlineSlackSeconds);
        // A picture replaced within a refresh gives its frame up to one that stands longer
        // (the last step of a walk to the jump after it), which would else wait a refresh.
        const bool frameYields =
            frameDue && !drawingInParts_ &&
            held_.yieldsFrame(latestDueSeconds_, now, deadlineSeconds, refreshSeconds_);
        if (frameDue && !frameYields) {
            // The program's next step (the next tone, say) is due at the deadline: a picture
            // that would keep it past that is drawn in parts, as much as fits now, the rest at
            // the next wake-ups; with no room even for a part it waits for the next wait.
            const double drawingSeconds = picture_->estimatedSeconds(latest_, latestBackground_);
            const double roomSeconds = deadlineSeconds - now - kDrawingMarginSeconds;
            if (drawingSeconds <= roomSeconds ||
                now - framePendingSinceSeconds_ >= kLongestFrameWaitSeconds) {
                showFrame();
                now = nowSeconds();
            } else if (roomSeconds >= kSmallestPartSeconds) {
                showFrame(roomSeconds);
                now = nowSeconds();
            } else {
                frameWaits = true;
                ++stats_.framesPostponed;
            }
        }
        if (now >= deadlineSeconds - kDeadlineSlackSeconds) return true;
        if (pumpPending_) continue;
        double wakeSeconds = framePending_ && !frameWaits && !frameYields
                                 ? std::min(deadlineSeconds, nextFrameDueSeconds_)
                                 : deadlineSeconds;
        if (const std::optional<double> due = held_.nextDueSeconds()) {
            wakeSeconds = std::min(wakeSeconds, *due);
        }
        const double wall = wallSeconds();
        wakeSeconds = std::min(
            {wakeSeconds, controls().programSeconds(controls().nextTitleChangeSeconds(wall)),
             controls().programSeconds(input_.nextRepeatSeconds()), captions_.nextChangeSeconds()});
        // A pad's buttons come only by pumping.
        if (pads_.any()) wakeSeconds = std::min(wakeSeconds, nextPumpSeconds_);
        // Rounded to the nearest millisecond, the wait ends within the slack of its goal and
        // never has to spin for the last fraction.
        const auto timeoutMs =
            static_cast<int>(std::max(0L, std::lround((wakeSeconds - now) * 1000.0)));
        waitForDisplay(timeoutMs, keys);
    }
    return false;
}

void SdlBackend::takeEvents(KeyQueue& keys) {
    SDL_Event event;
    while (open_ && SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        handleEvent(event, keys);
    }
}

bool SdlBackend::respondDuringReplay() {
    // What is typed meanwhile belongs to no poll of the run replayed.
    KeyQueue dropped;
    SDL_PumpEvents();
    takeEvents(dropped);
    showTitle();
    return open_ && stopRequest() == 0;
}

bool SdlBackend::holdForRewind(KeyQueue& keys) {
    if (!rewind_.holding()) return false;
    const double wall = wallSeconds();
    switch (rewind_.phase()) {
        case RewindView::Phase::Rewinding:
            if (rewind_.stepDue(wall)) {
                int background = 0;
                if (const Framebuffer* older = saves_.stepBack(background)) {
                    latest_ = *older;
                    latestBackground_ = background;
                    havePicture_ = true;
                    framePending_ = true;
                }
            }
            break;
        case RewindView::Phase::Resuming:
        case RewindView::Phase::Counting:
            if (const auto change = rewind_.countdownChange(latest_, latestBackground_, wall)) {
                latest_ = change->picture;
                latestBackground_ = change->background;
                framePending_ = true;
                if (change->number > 0) {
                    controls().showMessage("on in " + std::to_string(change->number), wall);
                }
            }
            if (!rewind_.holding()) {
                // Play goes on from the picture shown, its clock where it stood.
                controls().showMessage("", wall);
                controls().holdClock(false, wall);
                speaker_.pause(controls().paused());
                return false;
            }
            break;
        case RewindView::Phase::Off:
            break;
    }
    if (framePending_ && havePicture_) picture_->draw(latest_, latestBackground_);
    framePending_ = false;
    showTitle();
    const double wake =
        std::min({rewind_.nextChangeSeconds(), controls().nextTitleChangeSeconds(wall),
                  wall + pumpIntervalSeconds()});
    waitForDisplay(static_cast<int>(std::lround(std::max(0.0, wake - wall) * 1000.0)), keys);
    pumpPending_ = true;
    return true;
}

void SdlBackend::waitForDisplay(int timeoutMs, KeyQueue& keys) {
    timeoutMs = std::max(0, timeoutMs);
    if (xConnectionFd_ >= 0) {
        pumpPending_ = waitForX11Input(xConnectionFd_, timeoutMs);  // input, or a signal
    } else if (const std::optional<bool> input = waitForSystemInput(timeoutMs)) {
        pumpPending_ = *input;
    } else if (SDL_Event event; SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
        handleEvent(event, keys);
        pumpPending_ = true;
    }
}

void SdlBackend::present(const Framebuffer& screen, int background) {
    if (!open_) return;
    // Drawn after every picture still held: none of those is shown any more.
    held_.clear();
    latest_ = screen;
    latestBackground_ = background;
    latestDueSeconds_ = nowSeconds();
    havePicture_ = true;
    // Drawn by the next wait, which the program is about to enter anyway (a poll batch or a
    // tone): the time drawing takes then passes inside that wait instead of delaying the tone.
    if (!framePending_) framePendingSinceSeconds_ = nowSeconds();
    framePending_ = true;
}

void SdlBackend::narrate(const Cue& cue) {
    if (showCaptions_ && open_ && captions_.add(cue, nowSeconds())) captionsChanged();
}

void SdlBackend::captionsChanged() {
    picture_->showCaptions(captions_.lines());
    if (!framePending_) framePendingSinceSeconds_ = nowSeconds();
    framePending_ = true;
}

void SdlBackend::takeHeldPicture(double dueBySeconds) {
    if (!held_.takeDue(dueBySeconds, latest_, latestBackground_, latestDueSeconds_)) return;
    havePicture_ = true;
    if (!framePending_) framePendingSinceSeconds_ = nowSeconds();
    framePending_ = true;
}

void SdlBackend::presentWhenDue(const Framebuffer& screen, int background, double dueSeconds) {
    if (!open_) return;
    if (dueSeconds <= nowSeconds() + kDeadlineSlackSeconds) {
        present(screen, background);
        return;
    }
    // Two pictures due within half a refresh of each other are seldom both seen.
    held_.hold(screen, background, dueSeconds, refreshSeconds_ / 2.0);
}

void SdlBackend::queueTone(double frequencyHz, double startSeconds, double durationSeconds) {
    // Without an audio device (muted, or none found) nothing would ever play a queued tone,
    // so none is kept: the queue cannot grow over a long silent session.
    if (open_ && speaker_.available()) {
        // The speaker runs on the wall clock less the pauses: at a lower speed a tone lasts
        // longer in it, at the same pitch.
        const double speed = controls().speed();
        speaker_.queueTone(frequencyHz, startSeconds / speed, durationSeconds / speed,
                           nowSeconds() / speed);
        if (speaker_.stalled() && !saidStalled_) {
            saidStalled_ = true;
            std::fprintf(stderr, "%s: the audio device takes no more sound; running silent\n",
                         controls().programName().c_str());
        }
    }
}

void SdlBackend::handleEvent(const SDL_Event& event, KeyQueue& keys) {
    // The window's input decides what each key and button does; this only translates.
    if (const std::optional<WindowRequest> request =
            pads_.handle(event, input_, wallSeconds(), keys)) {
        doRequest(*request);
        return;
    }
    switch (event.type) {
        case SDL_QUIT:
            close();
            break;
        case SDL_KEYDOWN:
            doRequest(input_.keyDown(keyPressOf(event.key), wallSeconds(), keys));
            break;
        case SDL_KEYUP:
            doRequest(input_.keyUp(event.key.keysym.scancode, wallSeconds()));
            break;
        case SDL_TEXTINPUT:
            input_.textTyped(event.text.text, wallSeconds(), keys);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                close();
            } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                capWindowSize();
                controls().windowResized(wallSeconds());
                picture_->invalidate();
                framePending_ = true;
            } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                doRequest(input_.focusLost());
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED) {
                picture_->resend();
                framePending_ = true;
            }
            break;
        default:
            break;
    }
}

double SdlBackend::pumpIntervalSeconds() const {
    return pads_.any() ? kPadPumpSeconds : kPumpIntervalSeconds;
}

void SdlBackend::showFrame(double budgetSeconds) {
    const double now = nowSeconds();
    // Frames keep to a grid of refresh periods, so waking a little early now and then cannot
    // raise the rate above the display's; after a pause the grid starts again from now. The
    // parts of one picture count as one frame.
    if (!drawingInParts_) {
        nextFrameDueSeconds_ += refreshSeconds_;
        if (nextFrameDueSeconds_ < now) nextFrameDueSeconds_ = now + refreshSeconds_;
    }
    framePending_ = false;
    drawingInParts_ = false;
    if (!havePicture_ || capWindowSize()) return;

    const WindowPicture::Drawn drawn = picture_->draw(latest_, latestBackground_, budgetSeconds);
    if (drawn == WindowPicture::Drawn::Nothing) return;
    pumpPending_ = true;  // drawing may have read events from the display
    stats_.drawingSeconds += nowSeconds() - now;
    if (drawn == WindowPicture::Drawn::Part) {
        framePending_ = true;
        drawingInParts_ = true;
        ++stats_.framePartsShown;
        return;
    }
    ++stats_.framesShown;
    stats_.lastShownSeconds = nowSeconds();
}

// A window larger than kMaxWindowPixels (a tool or a window manager can make one of any size)
// is asked back to that size, and nothing is drawn until it is: its pixels would not fit in
// memory. True while it is too large.
bool SdlBackend::capWindowSize() {
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window_, &width, &height);
    if (width <= kMaxWindowPixels && height <= kMaxWindowPixels) return false;
    SDL_SetWindowSize(window_, std::min(width, kMaxWindowPixels),
                      std::min(height, kMaxWindowPixels));
    return true;
}

void SdlBackend::doRequest(WindowRequest request) {
    switch (request) {
        case WindowRequest::None:
            break;
        case WindowRequest::ToggleFullscreen: {
            fullscreen_.set(window_, !fullscreen_.on());
            picture_->invalidate();
            framePending_ = true;
            const WindowSize size = fullscreen_.windowedSize(window_);
            controls().fullscreenChanged(fullscreen_.on(), size.width, size.height, wallSeconds());
            break;
        }
        case WindowRequest::SaveScreenshot:
            saveScreenshot();
            break;
        case WindowRequest::ApplyPause:
            applyPause();
            break;
        case WindowRequest::ApplySound:
            applySound();
            break;
        case WindowRequest::SaveGame:
            if (saves_.any()) {
                // The save holds the passes that ran ahead too: their picture is shown now, so
                // the window shows the game saved.
                takeHeldPicture(std::numeric_limits<double>::infinity());
                controls().showMessage(
                    saveIntoFolder(saves_, programName_, localTimeOf(std::time(nullptr))),
                    wallSeconds());
            }
            break;
        case WindowRequest::LoadGame:
            if (saves_.any() && !rewind_.holding()) {
                bool loading = false;
                controls().showMessage(
                    loadNewestFromFolder(saves_, programName_, localTimeOf(std::time(nullptr)),
                                         loading),
                    wallSeconds());
                endWait_ = endWait_ || loading;
                // What the captions said has not happened in the game loaded.
                if (loading && captions_.clear()) captionsChanged();
                // What the game ran ahead to is not shown: the loaded one goes on instead.
                if (loading) held_.clear();
            }
            break;
        case WindowRequest::BeginRewind:
            if (!saves_.any() || rewind_.holding()) break;
            if (!saves_.beginRewind()) {
                controls().showMessage("nothing to rewind yet", wallSeconds());
                break;
            }
            rewind_.begin(wallSeconds());
            if (captions_.clear()) captionsChanged();
            held_.clear();
            controls().holdClock(true, wallSeconds());
            speaker_.pause(true);
            controls().showMessage("rewinding", wallSeconds());
            break;
        case WindowRequest::EndRewind:
            if (rewind_.phase() != RewindView::Phase::Rewinding) break;
            rewind_.letGo();
            saves_.resumeRewind();
            endWait_ = true;
            break;
    }
    showTitle();
}

void SdlBackend::saveScreenshot() {
    const UserFolderEnvironment env = userFolderEnvironment();
    const std::filesystem::path folder = picturesFolder(env);
    const std::time_t now = std::time(nullptr);
    const std::tm local = localTimeOf(now);
    std::string problem;
    std::string name;
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    if (fault) {
        problem = "cannot make " + folder.string() + ": " + fault.message();
    } else {
        std::string error;
        const std::optional<std::string> png = encodeScreenPng(latest_, latestBackground_, error);
        if (!png) problem = "cannot make a screenshot: " + error;
        if (png) removeStaleTemporaries((folder / "x").string());
        // The first free name; one that a file (or a link, dangling or not) takes, now or
        // meanwhile, is never written, so nothing lands outside the folder. A second of
        // screenshots has this many names at most, so a fault that takes every name ends too.
        constexpr int kMostCopies = 1000;
        for (int copy = 1; png; ++copy) {
            name = (folder / controls().screenshotName(local, copy)).string();
            if (copy > kMostCopies) {
                problem = "no free name in " + folder.string() + " after " +
                          std::to_string(kMostCopies) + " tries";
                break;
            }
            AtomicFile file;
            problem = file.open(name, false);
            if (problem.empty()) {
                file.write(*png);
                problem = file.commit();
            }
            if (file.commitErrno() != EEXIST) break;
        }
    }
    controls().screenshotSaved(name, problem, env.home, wallSeconds());
}

void SdlBackend::applySound() {
    // Started without sound, the speaker opens when first wanted; what was queued meanwhile
    // is long past.
    if (!controls().muted() && !audioTried_) {
        speaker_.clear();
        openAudio();
    }
    speaker_.setGain(controls().speakerGain());
    controls().soundApplied(speaker_.available(), wallSeconds());
}

void SdlBackend::applyPause() {
    speaker_.pause(controls().paused());
}

void SdlBackend::checkWindowSize() {
    if (!controls().sizeCheckDue(wallSeconds())) return;
    const WindowSize size = fullscreen_.windowedSize(window_);
    controls().sizeSettled(fullscreen_.on(), size.width, size.height);
}

void SdlBackend::showTitle() {
    // Called at every wake-up: only a window key or a message running out changes the title.
    if (std::optional<std::string> text = controls().changedTitle(wallSeconds())) {
        SDL_SetWindowTitle(window_, text->c_str());
    }
}

void SdlBackend::close() {
    open_ = false;
    // The sound ends with the window, even in the middle of a tone.
    speaker_.clear();
    if (window_ != nullptr && !x11ConnectionLost() && !x11WindowDestroyed()) {
        SDL_HideWindow(window_);
    }
}

}  // namespace

bool windowKeepsSettings() {
    return true;
}

std::unique_ptr<Backend> openWindowBackend(const WindowOptions& options, std::string& error) {
    auto backend = std::make_unique<SdlBackend>(options);
    if (!backend->start(options, error)) return nullptr;
    return backend;
}

std::optional<SdlFrameStats> sdlFrameStats(const Backend& backend) {
    if (const auto* sdl = dynamic_cast<const SdlBackend*>(&backend)) return sdl->frameStats();
    return std::nullopt;
}

std::optional<std::size_t> sdlQueuedTones(const Backend& backend) {
    if (const auto* sdl = dynamic_cast<const SdlBackend*>(&backend)) return sdl->queuedTones();
    return std::nullopt;
}

std::optional<std::int64_t> sdlToneSamplesRendered(const Backend& backend) {
    if (const auto* sdl = dynamic_cast<const SdlBackend*>(&backend)) {
        return sdl->toneSamplesRendered();
    }
    return std::nullopt;
}

bool postSyntheticKey(std::string_view keyName, std::string_view utf8) {
    const std::string name(keyName);
    const SDL_Keycode key = SDL_GetKeyFromName(name.c_str());
    if (key == SDLK_UNKNOWN) return false;
    SDL_Event event{};
    event.key.timestamp = SDL_GetTicks();
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.type = SDL_KEYDOWN;
    if (SDL_PushEvent(&event) != 1) return false;
    // As typing sends them: the press, its text, the release.
    if (!utf8.empty() && !postSyntheticText(utf8)) return false;
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    return SDL_PushEvent(&event) == 1;
}

bool postSyntheticText(std::string_view utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.timestamp = SDL_GetTicks();
    const std::size_t length = std::min(utf8.size(), sizeof(event.text.text) - 1);
    std::memcpy(event.text.text, utf8.data(), length);
    event.text.text[length] = '\0';
    return SDL_PushEvent(&event) == 1;
}

#include "services/console.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/stop_request.h"
#include "services/codepage.h"
#include "services/font.h"
#include "services/melody.h"

namespace {

// A tone asked for within this time of the previous one's end continues its timeline.
constexpr double kToneJoinSeconds = 0.020;
// Guards the batch comparison against the rounding of many summed poll intervals.
constexpr double kClockEpsilonSeconds = 1e-9;
// The BIOS beep: 800 Hz for a quarter second.
constexpr double kBeepHz = 800.0;
constexpr double kBeepSeconds = 0.25;
// The generator's seed: the same random sequence on every run.
constexpr std::uint64_t kRandomSeed = 0x6D6F72766178ULL;
// A replay asks the backend's clock how long it has run every so many of its waits, and lets
// the window handle its events once this much real time has passed.
constexpr std::int64_t kReplayWaitsPerCheck = 1024;
constexpr double kReplayRespondSeconds = 0.05;

// Character 0 prints as a blank cell whatever the font holds for it.
constexpr GlyphRows kBlankGlyph{};

// The EGA has four bit planes: only the low four bits of a colour reach the screen.
int planeColour(int colour) {
    return colour & 15;
}

std::string formatTick(double ticks) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", ticks);
    return text;
}

}  // namespace

double soundingFrequencyHz(double requestedHz) {
    if (!(requestedHz > 0.0)) return 0.0;
    // The PIT's counter is 16 bits; a divisor of 0 counts 65536.
    const double divisor = std::clamp(std::round(kTimerClockHz / requestedHz), 1.0, 65536.0);
    return kTimerClockHz / divisor;
}

Console::Console(Backend& backend, ConsoleSettings settings)
    : backend_(backend), settings_(std::move(settings)), randomState_(kRandomSeed) {
    if (settings_.script) scripted_.emplace(*settings_.script);
    if (settings_.reducedFlashes) flashGuard_ = std::make_unique<FlashGuard>();
}

// --- Screen -------------------------------------------------------------------------------

void Console::openScreen() {
    if (stopped_) return;
    screen_.pixels.fill(0);
    background_ = 0;
    textColour_ = 15;
    cursorX_ = 0;
    cursorY_ = 0;
    markChanged();
}

void Console::clearScreen() {
    if (stopped_) return;
    if (narration_ != nullptr) narration_->cleared(nowSeconds());
    screen_.pixels.fill(0);
    markChanged();
    drawingDone();
}

void Console::setTextColour(int colour) {
    if (stopped_) return;
    textColour_ = planeColour(colour);
}

void Console::setBackground(int value) {
    if (stopped_) return;
    const int shown = value == 0 ? 0 : 1;
    if (shown != background_) markChanged();
    background_ = shown;
}

void Console::setPixel(int x, int y, int colour) {
    if (!Framebuffer::contains(x, y)) return;
    const auto value = static_cast<std::uint8_t>(planeColour(colour));
    std::uint8_t& pixel = screen_.pixels[y * kScreenWidth + x];
    if (pixel != value) {
        pixel = value;
        markChanged();
    }
}

void Console::horizontalSpan(int x1, int x2, int y, int colour) {
    if (y < 0 || y >= kScreenHeight) return;
    if (x1 > x2) std::swap(x1, x2);
    x1 = std::max(x1, 0);
    x2 = std::min(x2, kScreenWidth - 1);
    for (int x = x1; x <= x2; ++x) setPixel(x, y, colour);
}

void Console::printCell(int row, int col, std::uint8_t code) {
    if (row < 1 || row > kTextRows || col < 1 || col > kTextColumns) return;
    const GlyphRows& glyph = code == 0 ? kBlankGlyph : glyphFor(code);
    const int left = (col - 1) * kCellWidth;
    const int top = (row - 1) * kCellHeight;
    for (int dy = 0; dy < kCellHeight; ++dy) {
        const unsigned bits = glyph[dy];
        for (int dx = 0; dx < kCellWidth; ++dx) {
            const bool lit = (bits >> (7 - dx)) & 1u;
            setPixel(left + dx, top + dy, lit ? textColour_ : 0);
        }
    }
}

void Console::printAt(int row, int col, std::string_view text) {
    if (stopped_ || row < 1 || row > kTextRows) return;
    const std::string codes = utf8ToCp437(text);
    if (narration_ != nullptr) narration_->printed(row, col, codes);
    int c = col;
    for (const char code : codes) {
        if (c > kTextColumns) break;
        printCell(row, c, static_cast<std::uint8_t>(code));
        ++c;
    }
    drawingDone();
}

void Console::drawLine(int x1, int y1, int x2, int y2, int colour) {
    if (stopped_) return;
    // Bresenham: every step moves one pixel along the major axis, ends inclusive.
    const long dx = std::labs(static_cast<long>(x2) - x1);
    const long dy = -std::labs(static_cast<long>(y2) - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    long error = dx + dy;
    int x = x1;
    int y = y1;
    while (true) {
        setPixel(x, y, colour);
        if (x == x2 && y == y2) break;
        const long twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
    cursorX_ = x2;
    cursorY_ = y2;
    drawingDone();
}

void Console::drawLine(int x1, int y1, int x2, int y2) {
    drawLine(x1, y1, x2, y2, textColour_);
}

void Console::drawLineTo(int x, int y, int colour) {
    drawLine(cursorX_, cursorY_, x, y, colour);
}

void Console::drawBox(int x1, int y1, int x2, int y2, int colour) {
    if (stopped_) return;
    horizontalSpan(x1, x2, y1, colour);
    horizontalSpan(x1, x2, y2, colour);
    const int top = std::min(y1, y2);
    const int bottom = std::max(y1, y2);
    for (int y = top; y <= bottom; ++y) {
        setPixel(x1, y, colour);
        setPixel(x2, y, colour);
    }
    cursorX_ = x2;
    cursorY_ = y2;
    drawingDone();
}

void Console::fillBox(int x1, int y1, int x2, int y2, int colour) {
    if (stopped_) return;
    const int top = std::max(std::min(y1, y2), 0);
    const int bottom = std::min(std::max(y1, y2), kScreenHeight - 1);
    for (int y = top; y <= bottom; ++y) horizontalSpan(x1, x2, y, colour);
    if (narration_ != nullptr) narration_->boxFilled(x1, y1, x2, y2, nowSeconds());
    cursorX_ = x2;
    cursorY_ = y2;
    drawingDone();
}

void Console::drawEllipse(int x, int y, int r, int colour, double aspect) {
    if (stopped_) return;
    const int radius = std::abs(r);
    const double scale = std::fabs(aspect);
    int rx = radius;
    int ry = radius;
    if (scale < 1.0) ry = roundToInt(radius * scale);
    if (scale > 1.0) rx = roundToInt(radius / scale);
    // The outline is the rim of the pixel set inside the ellipse of radii rx + 1/2, ry + 1/2:
    // every inside pixel with a 4-neighbour outside. Such a rim is 8-connected and closes the
    // inside against a 4-connected fill; on the centre row it reaches exactly x - rx, x + rx.
    const long long a = 2 * static_cast<long long>(rx) + 1;
    const long long b = 2 * static_cast<long long>(ry) + 1;
    const long long limit = a * a * b * b;
    // halfWidth(dy): the largest dx with (dx, dy) inside, -1 beyond the top.
    auto halfWidth = [&](int dy) -> int {
        if (dy > ry) return -1;
        const long long rest = limit - 4LL * dy * dy * a * a;
        const long long denominator = 4LL * b * b;
        auto w = static_cast<long long>(
            std::sqrt(static_cast<double>(rest) / static_cast<double>(denominator)));
        while (w > 0 && w * w * denominator > rest) --w;
        while ((w + 1) * (w + 1) * denominator <= rest) ++w;
        return static_cast<int>(w);
    };
    int width = halfWidth(0);
    for (int dy = 0; dy <= ry; ++dy) {
        const int nextWidth = halfWidth(dy + 1);
        const int inner = std::min(width, nextWidth + 1);
        for (const int sy : {y + dy, y - dy}) {
            horizontalSpan(x + inner, x + width, sy, colour);
            horizontalSpan(x - width, x - inner, sy, colour);
            if (dy == 0) break;
        }
        width = nextWidth;
    }
    cursorX_ = x;
    cursorY_ = y;
    drawingDone();
}

void Console::floodFill(int x, int y, int paint, int border) {
    if (stopped_) return;
    cursorX_ = x;
    cursorY_ = y;
    const auto borderValue = static_cast<std::uint8_t>(planeColour(border));
    if (!Framebuffer::contains(x, y) || screen_.at(x, y) == borderValue) return;
    // Scanline fill: a stack of seeds, each grown to its whole run of the row. `closed` marks
    // the border and every pixel already painted, so pixels that had the paint colour before
    // are taken once, like any other. Runs are found with memchr, which scans a row in wide
    // steps: a fill of the whole screen takes well under a millisecond.
    const auto paintValue = static_cast<std::uint8_t>(planeColour(paint));
    std::uint8_t* const pixels = screen_.pixels.data();
    std::vector<std::uint8_t> closed(screen_.pixels.size());
    for (std::size_t i = 0; i < closed.size(); ++i) closed[i] = pixels[i] == borderValue;
    std::uint8_t* const mark = closed.data();
    // The first index in [from, to) whose mark is `value`, or `to`.
    const auto find = [mark](int from, int to, int value) {
        if (from >= to) return to;
        const void* hit = std::memchr(mark + from, value, static_cast<std::size_t>(to - from));
        return hit == nullptr ? to : static_cast<int>(static_cast<const std::uint8_t*>(hit) - mark);
    };
    std::vector<int> seeds{y * kScreenWidth + x};
    while (!seeds.empty()) {
        const int seed = seeds.back();
        seeds.pop_back();
        if (mark[seed] != 0) continue;
        const int rowStart = seed - seed % kScreenWidth;
        int left = seed;
        while (left > rowStart && mark[left - 1] == 0) --left;
        const int end = find(seed, rowStart + kScreenWidth, 1);  // one past the run
        unsigned differs = 0;
        for (int i = left; i < end; ++i) differs |= pixels[i] ^ paintValue;
        if (differs != 0) markChanged();
        std::memset(pixels + left, paintValue, static_cast<std::size_t>(end - left));
        std::memset(mark + left, 1, static_cast<std::size_t>(end - left));
        for (const int offset : {-kScreenWidth, kScreenWidth}) {
            const int from = left + offset;
            const int to = end + offset;
            if (from < 0 || to > kScreenWidth * kScreenHeight) continue;
            for (int i = find(from, to, 0); i < to; i = find(i, to, 0)) {
                seeds.push_back(i);
                i = find(i, to, 1);
            }
        }
    }
    drawingDone();
}

void Console::floodFill(int x, int y, int paint) {
    floodFill(x, y, paint, paint);
}

void Console::plotPoint(int x, int y, int colour) {
    if (stopped_) return;
    setPixel(x, y, colour);
    cursorX_ = x;
    cursorY_ = y;
    drawingDone();
}

void Console::beginVisibleDrawing() {
    if (stopped_) return;
    visibleDrawing_ = true;
    // From when the pass that began it is due, as a tone would start.
    drawingDueSeconds_ = std::max(nowSeconds(), passSeconds_);
}

void Console::endVisibleDrawing() {
    visibleDrawing_ = false;
}

void Console::drawingDone() {
    if (!visibleDrawing_ || stopped_) return;
    presentIfChanged();
    // The steps keep to their grid: a wait that wakes late does not slow the next one.
    drawingDueSeconds_ = std::max(drawingDueSeconds_, nowSeconds() - kVisibleDrawingSeconds) +
                         kVisibleDrawingSeconds;
    waitUntil(drawingDueSeconds_);
}

// --- Keyboard -----------------------------------------------------------------------------

std::string Console::nextKey() {
    if (replaying_ && (!scripted_ || scripted_->done())) {
        // The polls a replay makes after its last key find none: what the user types
        // meanwhile belongs to no poll of the run replayed.
        keys_.clear();
        return {};
    }
    if (scripted_ && !scripted_->done()) {
        // While the script lasts it alone types; what the user types meanwhile is dropped.
        keys_.clear();
        while (!scripted_->done() && scripted_->current().poll < pollCount_) scripted_->next();
        if (!scripted_->done() && scripted_->current().poll == pollCount_) {
            std::string key = scripted_->current().key;
            scripted_->next();
            return key;
        }
        if (!scripted_->done()) {
            idlePollsInRow_ = 0;
            return {};
        }
    }
    std::string key = keys_.pop();
    if (!key.empty()) {
        idlePollsInRow_ = 0;
        return key;
    }
    ++idlePollsInRow_;
    if (settings_.headless && idlePollsInRow_ >= settings_.settlePolls) stop();
    return {};
}

std::string Console::pollKey() {
    if (stopRequest() != 0) stop();
    if (stopped_) return {};
    presentIfChanged();
    soundCaption_.clear();
    if (narration_ != nullptr) {
        narration_->settle(nowSeconds(), true);
        narration_->polled();
    }
    ++pollCount_;
    const double now = nowSeconds();
    // After the program was busy (a tone, a drawing) the polls start again from now, later by
    // what the last batch had run ahead of a key that ended it. Straight after an idle batch
    // they keep their grid instead: a wait wakes a little late every time, and starting again
    // from then would slow the pass rate by that much.
    const bool keepGrid = onPollGrid_ && now - pollDeadline_ < kPollBatchSeconds;
    // A key typed ahead, while the program was busy, is this poll's at once, as the headless
    // clock gives it: the passes carried from the batch it did not end are dropped.
    const bool typedAhead = !keys_.empty() && !scriptPending();
    if (pollDeadline_ < now && !keepGrid)
        pollDeadline_ = now + (typedAhead ? 0.0 : carriedSeconds_);
    carriedSeconds_ = 0.0;
    onPollGrid_ = true;
    pollDeadline_ += settings_.pollIntervalSeconds;
    passSeconds_ = pollDeadline_;
    if (pollDeadline_ - now >= kPollBatchSeconds - kClockEpsilonSeconds) {
        // The passes of a batch run ahead of the clock. A key that ends the batch early is this
        // poll's, at the time it came, so what it does starts at once; the passes that ran
        // ahead are carried, so the pass rate does not change with when the keys come.
        if (!backendWait(pollDeadline_, true)) stop();
        passSeconds_ = std::min(pollDeadline_, nowSeconds());
        carriedSeconds_ = pollDeadline_ - passSeconds_;
        onPollGrid_ = carriedSeconds_ <= 0.0;
    }
    if (stopped_) return {};
    std::string key = nextKey();
    pollsDone_ = pollCount_;
    if (!key.empty()) {
        trace("key " + describeKey(key));
        if (settings_.recordKeys) recorded_.append(pollCount_, key);
    }
    if (replaying_) {
        if (pollCount_ >= replayUntilPoll_) endReplay();
    } else if (pictureUnkept_ && pollPictures_) {
        // The screen as the poll leaves it is where a replay to this poll arrives.
        if (pollPictures_(pollCount_, screen_, background_, nowSeconds())) pictureUnkept_ = false;
    }
    return key;
}

std::string Console::readLine(int row, int col, std::string_view prompt) {
    if (stopped_) return {};
    printAt(row, col, prompt);
    const auto echoStart = static_cast<int>(col + utf8ToCp437(prompt).size());
    std::string typed;  // CP437 bytes
    tellKeyContext(KeyContext::Line);
    while (true) {
        const std::string key = polledKey();
        if (stopped_) return {};
        if (key == "\r") break;
        const int next = echoStart + static_cast<int>(typed.size());
        if (key == "\x08") {
            if (!typed.empty()) {
                typed.pop_back();
                printCell(row, next - 1, ' ');
                if (narration_ != nullptr) narration_->echoed(row, next - 1, 0, nowSeconds());
            }
            continue;
        }
        const bool character = key.size() == 1 && static_cast<unsigned char>(key[0]) >= 0x20 &&
                               static_cast<unsigned char>(key[0]) != 0x7F;
        if (!character || next > kTextColumns) continue;
        typed += key;
        if (row >= 1 && row <= kTextRows) printCell(row, next, static_cast<std::uint8_t>(key[0]));
        if (narration_ != nullptr) {
            narration_->echoed(row, next, static_cast<std::uint8_t>(key[0]), nowSeconds());
        }
    }
    tellKeyContext(keyContext_);
    std::string line = cp437ToUtf8(typed);
    trace("line " + line);
    return line;
}

std::string Console::waitForKey() {
    tellKeyContext(KeyContext::AnyKey);
    std::string key = polledKey();
    tellKeyContext(keyContext_);
    return key;
}

std::string Console::polledKey() {
    std::string key;
    while (!stopped_ && key.empty()) key = pollKey();
    return key;
}

void Console::setKeyContext(KeyContext context) {
    keyContext_ = context;
    tellKeyContext(context);
}

void Console::tellKeyContext(KeyContext context) {
    if (toldContext_ == context) return;
    toldContext_ = context;
    backend_.setKeyContext(context);
}

// --- Speaker ------------------------------------------------------------------------------

void Console::waitUntil(double deadlineSeconds) {
    if (stopped_) return;
    onPollGrid_ = false;
    // A picture held back for flashing is shown as soon as it may be, also within a wait.
    while (pictureHeld_ && !replaying_ && flashGuard_->retrySeconds() < deadlineSeconds) {
        if (!backendWait(flashGuard_->retrySeconds(), false) || stopRequest() != 0) {
            stop();
            return;
        }
        showPicture();
    }
    if (!backendWait(deadlineSeconds, false) || stopRequest() != 0) stop();
}

void Console::soundTone(double frequencyHz, double durationSeconds) {
    if (stopped_ || !(durationSeconds > 0.0)) return;
    // Not before the pass that asked for it is due: passes that ran ahead in a batch still
    // take their time, so a pause of polls between two tones keeps its length.
    const double now = std::max(nowSeconds(), passSeconds_);
    // A caller that came straight back continues the running timeline, so many short tones
    // add up to exactly their summed length; after a pause the new tone starts now.
    const double start = now - toneEnd_ <= kToneJoinSeconds ? toneEnd_ : now;
    toneEnd_ = start + durationSeconds;
    if (!replaying_) backend_.queueTone(frequencyHz, start - clockOffsetSeconds_, durationSeconds);
    waitUntil(toneEnd_);
}

void Console::playTone(double frequencyHz, double durationTicks) {
    if (stopped_) return;
    // Formatted only for a trace: a run of short tones calls this thousands of times a second.
    if (traceSink_) {
        trace("tone " + std::to_string(roundToInt(frequencyHz)) + " " + formatTick(durationTicks));
    }
    presentWithSound();
    narrateSoundBegins();
    soundTone(soundingFrequencyHz(frequencyHz), durationTicks * kTickSeconds);
    narrateSoundEnds();
}

void Console::playMelody(std::string_view music) {
    if (stopped_) return;
    const MelodyParse melody = parseMelody(music);
    if (!melody.error.empty()) {
        const std::string text(music);
        std::fprintf(stderr, "playMelody: %s in \"%s\"\n", melody.error.c_str(), text.c_str());
        std::abort();
    }
    trace("melody " + std::string(music));
    presentWithSound();
    narrateSoundBegins();
    for (const MelodyNote& note : melody.notes) {
        if (stopped_) return;
        soundTone(soundingFrequencyHz(note.frequencyHz), note.soundSeconds);
        soundTone(0.0, note.silentSeconds);
    }
    narrateSoundEnds();
}

void Console::beep() {
    if (stopped_) return;
    trace("beep");
    presentWithSound();
    narrateSoundBegins();
    soundTone(soundingFrequencyHz(kBeepHz), kBeepSeconds);
    narrateSoundEnds();
}

void Console::nameSounds(std::string_view caption) {
    soundCaption_ = caption;
}

void Console::caption(std::string_view text) {
    if (stopped_ || narration_ == nullptr) return;
    narration_->picture(text, nowSeconds());
}

double Console::programSeconds() {
    return std::max(nowSeconds(), passSeconds_);
}

double Console::nextSoundStartSeconds() {
    const double now = programSeconds();
    return now - toneEnd_ <= kToneJoinSeconds ? toneEnd_ : now;
}

void Console::narrateSoundBegins() {
    if (narration_ == nullptr || stopped_) return;
    narration_->settle(nowSeconds(), false);
    narration_->soundBegins(soundCaption_.empty() ? kUnnamedSoundCaption : soundCaption_,
                            nextSoundStartSeconds());
}

void Console::narrateSoundEnds() {
    if (narration_ != nullptr) narration_->soundEnds(toneEnd_);
}

// --- Numbers ------------------------------------------------------------------------------

double Console::random() {
    // splitmix64; the top 53 bits make a double in [0, 1).
    randomState_ += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = randomState_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int Console::roundToInt(double x) {
    // Nearest, halves to even, as the old BASIC's CINT rounds.
    double nearest = std::round(x);
    if (std::fabs(x - std::trunc(x)) == 0.5) nearest = 2.0 * std::round(x / 2.0);
    return static_cast<int>(nearest);
}

// --- Platform -----------------------------------------------------------------------------

void Console::trace(std::string_view event) {
    if (stopped_) return;
    if (traceWatcher_) traceWatcher_(event);
    // The trace tells of a replay only that it was made ("load 120"), once it is done.
    if (traceSink_ && !replaying_) traceSink_(event);
}

void Console::setTraceWatcher(std::function<void(std::string_view)> watcher) {
    traceWatcher_ = std::move(watcher);
}

void Console::setPollPictures(PollPictures keep) {
    pollPictures_ = std::move(keep);
    pictureUnkept_ = true;
}

// --- Replays ------------------------------------------------------------------------------

void Console::markChanged() {
    changed_ = true;
    pictureUnkept_ = true;
}

double Console::nowSeconds() {
    return replaying_ ? replaySeconds_ : backend_.nowSeconds() + clockOffsetSeconds_;
}

bool Console::backendWait(double deadlineSeconds, bool untilKey) {
    if (!replaying_) {
        const double deadline = deadlineSeconds - clockOffsetSeconds_;
        return untilKey ? backend_.waitUntilKey(deadline, keys_)
                        : backend_.waitUntil(deadline, keys_);
    }
    replaySeconds_ = std::max(replaySeconds_, deadlineSeconds);
    // A long replay still lets the window handle its events now and then.
    if (++replayWaits_ % kReplayWaitsPerCheck == 0) {
        const double real = backend_.nowSeconds();
        if (real - replayRespondedSeconds_ >= kReplayRespondSeconds) {
            replayRespondedSeconds_ = real;
            if (!backend_.respondDuringReplay()) return false;
        }
    }
    return true;
}

void Console::requestReplay(ReplayPlan plan) {
    if (stopped_ && !pendingReplay_) return;
    pendingReplay_ = std::move(plan);
    stopped_ = true;
}

void Console::stop() {
    stopped_ = true;
    pendingReplay_.reset();
}

void Console::beginReplay() {
    if (!pendingReplay_) return;
    ReplayPlan plan = std::move(*pendingReplay_);
    pendingReplay_.reset();
    // The machine as it was switched on; the backend, the trace and what watches stay.
    keys_.clear();
    keyContext_ = KeyContext::AnyKey;
    toldContext_.reset();
    screen_.pixels.fill(0);
    background_ = 0;
    textColour_ = 15;
    cursorX_ = 0;
    cursorY_ = 0;
    changed_ = true;
    pictureUnkept_ = true;
    stopped_ = false;
    visibleDrawing_ = false;
    drawingDueSeconds_ = 0.0;
    pollDeadline_ = 0.0;
    passSeconds_ = 0.0;
    carriedSeconds_ = 0.0;
    onPollGrid_ = false;
    toneEnd_ = 0.0;
    pollCount_ = 0;
    pollsDone_ = 0;
    idlePollsInRow_ = 0;
    recorded_ = KeyScript();
    randomState_ = kRandomSeed;
    settings_.script = std::move(plan.script);
    scripted_.emplace(*settings_.script);
    backend_.cancelTones();
    replaying_ = true;
    if (narration_ != nullptr) narration_->setQuiet(true);
    replaySeconds_ = 0.0;
    replayWaits_ = 0;
    replayRespondedSeconds_ = backend_.nowSeconds();
    replayUntilPoll_ = plan.untilPoll;
    replayDoneTrace_ = std::move(plan.doneTrace);
    if (replayUntilPoll_ <= 0) endReplay();
}

void Console::endReplay() {
    replaying_ = false;
    if (narration_ != nullptr) narration_->setQuiet(false);
    // The clock goes on from the replay's time, so the program's times never go back.
    clockOffsetSeconds_ = replaySeconds_ - backend_.nowSeconds();
    keys_.clear();
    idlePollsInRow_ = 0;
    changed_ = true;
    pictureUnkept_ = true;
    if (!replayDoneTrace_.empty()) trace(replayDoneTrace_);
}

void Console::setTraceSink(std::function<void(std::string_view)> sink) {
    traceSink_ = std::move(sink);
}

void Console::presentIfChanged() {
    presentChanged(passSeconds_);
}

void Console::presentWithSound() {
    // A sound that joins the run before it starts before its pass: the picture drawn for it
    // (a jump's first step) comes with it.
    presentChanged(std::min(passSeconds_, nextSoundStartSeconds()));
}

void Console::presentChanged(double dueSeconds) {
    // A replay shows nothing: the picture it arrives at is shown once it goes on live.
    if (stopped_ || !changed_ || replaying_) return;
    // A pass that ran ahead in its batch drew this picture: it is shown when it is due. A
    // backend that keeps it until then lets the program go on meanwhile, so a tone that joins
    // the run before it is handed over before its start has sounded, and a key is taken at
    // once. Else the program waits for the pass, unless it is hardly early.
    if (backend_.keepsPicturesUntilDue() && !flashGuard_) {
        changed_ = false;
        backend_.presentWhenDue(screen_, background_, dueSeconds - clockOffsetSeconds_);
        return;
    }
    if (passSeconds_ - nowSeconds() > kPictureEarlySeconds) waitUntil(passSeconds_);
    if (stopped_) return;
    showPicture();
}

bool Console::showPicture() {
    pictureHeld_ = flashGuard_ && !flashGuard_->admit(screen_, background_, nowSeconds());
    if (pictureHeld_) return false;
    changed_ = false;
    backend_.present(screen_, background_);
    return true;
}

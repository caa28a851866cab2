// How the window backend keeps its promises on a real display: idle CPU, tone timing and the
// time from a key to the picture that shows it. Run it under a display (tools/run-benchmarks
// starts one); audio goes to SDL's dummy driver, so the figures do not depend on a sound card.
// WINDOW_BENCH_ONLY=backend,sessions,splits,game (any of them) measures only those parts: the
// backend in this process, or the programs from outside.

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/sdl/sdl_probe.h"
#include "backends/window/window_backend.h"
#include "game/engine/room_framework.h"
#include "game/game.h"
#include "services/console.h"
#include "services/key_script.h"

// Last: the X headers define names such as None and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <X11/extensions/XTest.h>
#include "bench/x_windows.h"

namespace {

// The game polls at this pace while nothing happens.
constexpr double kGamePollSeconds = 0.0004;
constexpr double kIdleSeconds = 10.0;
constexpr int kToneCount = 100;
constexpr double kToneHz = 50.0;
constexpr double kToneTicks = 0.5;
constexpr int kKeyCount = 40;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void drawSomething(Console& con, const char* caption) {
    con.clearScreen();
    con.setBackground(1);
    con.setTextColour(14);
    con.printAt(12, 30, caption);
    con.drawBox(100, 100, 540, 250, 15);
}

// What the machine itself charges for waking 250 times a second, the console's idle rhythm:
// the floor under the idle figure (large on virtual machines).
double bareSleepPercent() {
    constexpr double kSeconds = 2.0;
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = cpuSeconds();
    while (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() <
           kSeconds) {
        poll(nullptr, 0, 4);
    }
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return (cpuSeconds() - cpuStart) / wall * 100.0;
}

// (1) A poll loop with nothing to do must sleep, not spin.
bool idleLoop(Backend& backend) {
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    drawSomething(con, "idle poll loop");
    const double wallStart = con.nowSeconds();
    const double cpuStart = cpuSeconds();
    const std::int64_t pollsStart = con.pollCount();
    const long framesStart = sdlFrameStats(backend)->framesShown;
    while (!con.stopped() && con.nowSeconds() - wallStart < kIdleSeconds) con.pollKey();
    const double wall = con.nowSeconds() - wallStart;
    const double cpuPercent = (cpuSeconds() - cpuStart) / wall * 100.0;
    std::printf(
        "idle poll loop, %.1f ms polls for %.0f s: %.2f %% of one core (target < 3 %%),"
        " %.0f polls/s, %ld frames shown\n",
        kGamePollSeconds * 1000.0, wall, cpuPercent,
        static_cast<double>(con.pollCount() - pollsStart) / wall,
        sdlFrameStats(backend)->framesShown - framesStart);
    std::printf("  for comparison, a bare 4 ms sleep loop: %.2f %% of one core\n",
                bareSleepPercent());
    return cpuPercent < 3.0;
}

// (2) Tones set the pace of the whole game: a run of them must take its summed length.
bool toneRun(Backend& backend) {
    Console con(backend);
    drawSomething(con, "tone run");
    con.presentIfChanged();
    const double start = con.nowSeconds();
    for (int i = 0; i < kToneCount && !con.stopped(); ++i) con.playTone(kToneHz, kToneTicks);
    const double wall = con.nowSeconds() - start;
    const double expected = kToneCount * kToneTicks * kTickSeconds;
    const double errorPercent = (wall - expected) / expected * 100.0;
    std::printf(
        "%d x playTone(%.0f, %.1f): %.4f s for %.4f s, error %+.3f %% (target within 1 %%)\n",
        kToneCount, kToneHz, kToneTicks, wall, expected, errorPercent);
    return std::abs(errorPercent) < 1.0;
}

// (2b) A picture that changes on every poll is shown at most once per display refresh, and
// costs little: a figure-sized change, and a change of the whole screen such as a room's entry.
void resizeBenchWindow(Console& con, int width, int height);

bool framePacing(Backend& backend, const char* size, int width, int height) {
    constexpr double kSeconds = 1.5;
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    if (width > 0) resizeBenchWindow(con, width, height);
    drawSomething(con, "frame pacing");
    double smallMs = 0.0;
    double wholeMs = 0.0;
    double framesPerSecond = 0.0;
    for (const bool whole : {false, true}) {
        const double start = con.nowSeconds();
        const long framesStart = sdlFrameStats(backend)->framesShown;
        const double drawingStart = sdlFrameStats(backend)->drawingSeconds;
        for (int i = 0; !con.stopped() && con.nowSeconds() - start < kSeconds; ++i) {
            if (whole) {
                // Filling the whole screen takes the program itself about a millisecond: once
                // a batch of polls, so the polls still wait and pictures are shown.
                if (i % 40 == 0)
                    con.fillBox(0, 0, kScreenWidth - 1, kScreenHeight - 1, i / 40 % 16);
            } else {
                con.printAt(22, 1 + i % 80, i / 80 % 2 == 0 ? "\xCE\xA9" : " ");  // the figure
            }
            con.pollKey();
        }
        const double wall = con.nowSeconds() - start;
        const long frames = sdlFrameStats(backend)->framesShown - framesStart;
        const double ms = (sdlFrameStats(backend)->drawingSeconds - drawingStart) * 1000.0 /
                          static_cast<double>(std::max(frames, 1L));
        (whole ? wholeMs : smallMs) = ms;
        framesPerSecond = std::max(framesPerSecond, static_cast<double>(frames) / wall);
    }
    const double refreshHz = 1.0 / sdlFrameStats(backend)->refreshSeconds;
    std::printf(
        "%s: a changed picture costs %.2f ms (a figure's cell; target <= 1 ms at scale 4), a whole"
        " new screen %.2f ms; at most %.1f frames/s (the refresh is %.0f)\n",
        size, smallMs, wholeMs, framesPerSecond, refreshHz);
    return framesPerSecond <= refreshHz * 1.01;
}

// (3) A typed key must be on the screen within one display refresh.
bool keyToFrame(Backend& backend) {
    ConsoleSettings settings;
    settings.pollIntervalSeconds = kGamePollSeconds;
    Console con(backend, settings);
    drawSomething(con, "key to frame");
    con.presentIfChanged();

    std::atomic<double> pushedSeconds{-1.0};
    std::atomic<bool> stop{false};
    std::thread typist([&] {
        // Irregular gaps, so keys land at every point of the poll batches and refresh periods.
        for (int i = 0; i < kKeyCount && !stop; ++i) {
            std::this_thread::sleep_for(std::chrono::microseconds(60000 + (i * 7919) % 23000));
            while (pushedSeconds.load() >= 0.0 && !stop) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            pushedSeconds = backend.nowSeconds();
            postSyntheticText("k");
        }
    });

    std::vector<double> latencies;
    int column = 1;
    const double deadline = con.nowSeconds() + 30.0;
    while (!con.stopped() && int(latencies.size()) < kKeyCount && con.nowSeconds() < deadline) {
        if (con.pollKey().empty()) continue;
        const double pushed = pushedSeconds.load();
        con.printAt(14, column, "k");
        column = column % 80 + 1;
        const long framesBefore = sdlFrameStats(backend)->framesShown;
        while (!con.stopped() && sdlFrameStats(backend)->framesShown == framesBefore) con.pollKey();
        latencies.push_back(sdlFrameStats(backend)->lastShownSeconds - pushed);
        pushedSeconds = -1.0;
    }
    stop = true;
    typist.join();
    if (latencies.empty()) {
        std::printf("key to frame: no key arrived\n");
        return false;
    }
    std::sort(latencies.begin(), latencies.end());
    const double refresh = sdlFrameStats(backend)->refreshSeconds;
    const double median = latencies[latencies.size() / 2];
    const double worst = latencies.back();
    std::printf(
        "key to presented frame, %zu keys: median %.2f ms, worst %.2f ms"
        " (target within one refresh, %.2f ms)\n",
        latencies.size(), median * 1000.0, worst * 1000.0, refresh * 1000.0);
    return worst <= refresh;
}

struct BenchSize {
    const char* name;
    int scale;
    int width;  // a window resized to this after it opened, when not 0
    int height;
};
constexpr std::array kBenchSizes{BenchSize{"scale 1", 1, 0, 0}, BenchSize{"scale 2", 2, 0, 0},
                                 BenchSize{"scale 4", 4, 0, 0},
                                 BenchSize{"fullscreen-sized 1920 x 1080", 1, 1920, 1080}};

// --- The programs from outside --------------------------------------------------------------
// Each program runs as a user runs it, in a window on this display, with real X key events
// (XTest) and its sound going through SDL's disk driver into a pipe that this bench reads as it
// comes. The same measurements run on an earlier build when one is given, interleaved, so the
// two columns come from the same machine at the same time.

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The X connection of the measurements; keys and pixels go through it.
struct XDisplay {
    Display* display = XOpenDisplay(nullptr);
    ~XDisplay() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

void resizeWindowOf(long pid, int width, int height) {
    XDisplay x;
    if (x.display == nullptr) return;
    for (int i = 0; i < 200; ++i) {
        if (const Window window = windowOf(x.display, pid)) {
            XMoveResizeWindow(x.display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
            XSync(x.display, False);
            return;
        }
        sleepSeconds(0.005);
    }
}

void resizeBenchWindow(Console& con, int width, int height) {
    resizeWindowOf(getpid(), width, height);
    const double start = con.nowSeconds();
    while (!con.stopped() && con.nowSeconds() - start < 0.3) con.pollKey();
}

// The window's pixels in `rect` (window coordinates), as 32-bit values row by row.
std::vector<std::uint32_t> grab(Display* display, Window window, int x, int y, int width,
                                int height) {
    std::vector<std::uint32_t> pixels;
    XImage* image = XGetImage(display, window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) return pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    for (int row = 0; row < height; ++row) {
        for (int col = 0; col < width; ++col) {
            pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, col, row)) & 0xFFFFFFu);
        }
    }
    XDestroyImage(image);
    return pixels;
}

void pressKey(Display* display, char key) {
    const char name[2] = {key, '\0'};
    const KeySym symbol = key == '-' ? XK_minus : XStringToKeysym(name);
    const KeyCode code = XKeysymToKeycode(display, symbol);
    XTestFakeKeyEvent(display, code, True, 0);
    XTestFakeKeyEvent(display, code, False, 0);
    XFlush(display);
}

// The program's audio device as this bench hears it: SDL's disk driver writes the samples into
// a pipe. Paced, as the driver paces itself (a sleep of a buffer's length in whole
// milliseconds), every sample is kept with the time it was handed to the device (its chunk's
// arrival, less the samples after it). Strict, as real hardware plays: the driver does not
// sleep, and this reader plays one period of 10 ms every 10 ms on the dot from a buffer of two
// periods, filled from the pipe; what is not there in time is heard as silence. The pipe (a
// page) and the driver's stdio buffer (a page, written whole) hold more: such a device renders
// some 40 to 60 ms ahead. A silence in the samples is a silence for the listener whatever the
// pace.
class SoundCapture {
  public:
    static constexpr double kRateHz = 48000.0;
    static constexpr std::size_t kPeriodSamples = 480;

    explicit SoundCapture(std::string path, bool strict = false)
        : path_(std::move(path)), strict_(strict) {
        unlink(path_.c_str());
        mkfifo(path_.c_str(), 0600);
        // Read and write, so the pipe never reports an end while the device is closed.
        fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
        // The smallest pipe, a page.
        if (strict_) fcntl(fd_, F_SETPIPE_SZ, 4096);
        reader_ = std::thread([this] { strict_ ? runStrict() : run(); });
    }
    SoundCapture(const SoundCapture&) = delete;
    SoundCapture& operator=(const SoundCapture&) = delete;
    ~SoundCapture() {
        stop_ = true;
        reader_.join();
        if (fd_ >= 0) close(fd_);
        unlink(path_.c_str());
    }
    const std::string& path() const { return path_; }
    // What SDL_DISKAUDIODELAY the program's driver takes: none for a strict device.
    const char* diskDelay(const char* paced) const { return strict_ ? "0" : paced; }

    // Audible stretches, in samples of the stream as played, split at silences of at least
    // `gapSamples` samples of zero.
    struct Stretch {
        std::size_t start;
        std::size_t end;  // one past the last audible sample
        double startSeconds;
    };
    std::vector<Stretch> stretches(std::size_t gapSamples) const {
        const std::lock_guard lock(mutex_);
        std::vector<Stretch> out;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            if (samples_[i] == 0.0f) continue;
            if (!out.empty() && i - out.back().end < gapSamples) {
                out.back().end = i + 1;
            } else {
                out.push_back({i, i + 1, times_[i]});
            }
        }
        return out;
    }
    // When the first audible sample after `seconds` was heard, if one was yet.
    std::optional<double> firstSoundAfter(double seconds) const {
        const std::lock_guard lock(mutex_);
        const auto from = std::lower_bound(times_.begin(), times_.end(), seconds);
        for (auto i = static_cast<std::size_t>(from - times_.begin()); i < samples_.size(); ++i) {
            if (samples_[i] != 0.0f) return times_[i];
        }
        return std::nullopt;
    }

  private:
    void run() {
        std::vector<float> buffer(16384);
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            const double now = wallSeconds();
            const ssize_t got = read(fd_, buffer.data(), buffer.size() * sizeof(float));
            if (got <= 0) continue;
            const std::size_t count = static_cast<std::size_t>(got) / sizeof(float);
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < count; ++i) {
                times_.push_back(now - static_cast<double>(count - i) / kRateHz);
                samples_.push_back(buffer[i]);
            }
        }
    }
    void runStrict() {
        std::vector<float> queued;  // the two periods of the device's buffer
        std::vector<float> period(kPeriodSamples);
        const auto periodLength = std::chrono::microseconds(10000);
        auto due = std::chrono::steady_clock::now();
        while (!stop_) {
            std::this_thread::sleep_until(due);
            const double now = wallSeconds();
            // The buffer is filled up to two periods from what the driver wrote, then one period
            // is played: all of it that is there, silence for the rest.
            const std::size_t room = 2 * kPeriodSamples - queued.size();
            std::vector<float> taken(room);
            const ssize_t got = read(fd_, taken.data(), room * sizeof(float));
            if (got > 0) {
                queued.insert(queued.end(), taken.begin(),
                              taken.begin() + got / static_cast<ssize_t>(sizeof(float)));
            }
            const std::size_t count = std::min(queued.size(), kPeriodSamples);
            std::fill(period.begin(), period.end(), 0.0f);
            std::copy_n(queued.begin(), count, period.begin());
            queued.erase(queued.begin(), queued.begin() + static_cast<std::ptrdiff_t>(count));
            const std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < period.size(); ++i) {
                times_.push_back(now + static_cast<double>(i) / kRateHz);
                samples_.push_back(period[i]);
            }
            due += periodLength;
        }
    }
    std::string path_;
    bool strict_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::vector<double> times_;  // when each sample was heard
    std::thread reader_;
};

// CPU seconds and context switches of every thread of a process so far.
struct ProcessUse {
    double cpuSeconds = 0.0;
    long switches = 0;
};

ProcessUse processUse(pid_t pid) {
    ProcessUse use;
    const std::string base = "/proc/" + std::to_string(pid);
    if (std::ifstream stat(base + "/stat"); stat) {
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::vector<std::string> values(std::istream_iterator<std::string>(fields), {});
        if (values.size() > 13) {
            use.cpuSeconds = (std::stod(values[11]) + std::stod(values[12])) /
                             static_cast<double>(sysconf(_SC_CLK_TCK));
        }
    }
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator(base + "/task", ignored)) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                use.switches += std::stol(line.substr(line.find(':') + 1));
            }
        }
    }
    return use;
}

double peakResidentMb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    }
    return 0.0;
}

// One program in a window, started as a user would.
struct Running {
    pid_t pid = -1;
    double startedSeconds = 0.0;
    Window window = 0;
};

Running launch(const std::string& program, const std::vector<std::string>& args,
               const std::string& soundPath, const char* diskDelayMs) {
    Running run;
    run.startedSeconds = wallSeconds();
    run.pid = fork();
    if (run.pid == 0) {
        // A settings folder of its own: nothing read from the user's, nothing written there.
        const std::string config = "/tmp/window_bench_config_" + std::to_string(getpid());
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", soundPath.c_str(), 1);
        if (diskDelayMs != nullptr) setenv("SDL_DISKAUDIODELAY", diskDelayMs, 1);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return run;
}

void finish(Running& run) {
    if (run.pid <= 0) return;
    kill(run.pid, SIGKILL);
    waitpid(run.pid, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all("/tmp/window_bench_config_" + std::to_string(run.pid), ignored);
    run.pid = -1;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

// Where the figure's cell (row 22, `col`) lies in a window of `width` x `height`.
struct WindowRect {
    int x, y, width, height;
};
WindowRect cellInWindow(int width, int height, int col) {
    int pw = width;
    int ph = height;
    if (width * 3 > height * 4) {
        pw = height * 4 / 3;
    } else {
        ph = width * 3 / 4;
    }
    const int px = (width - pw) / 2;
    const int py = (height - ph) / 2;
    const int x0 = px + (col - 1) * 8 * pw / kScreenWidth;
    const int x1 = px + col * 8 * pw / kScreenWidth;
    const int y0 = py + 21 * 14 * ph / kScreenHeight;
    const int y1 = py + 22 * 14 * ph / kScreenHeight;
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

struct SessionFigures {
    double firstPictureMs = -1.0;
    double titleIdlePercent = -1.0;
    double titleWakeups = -1.0;
    double roomIdlePercent = -1.0;
    double roomWakeups = -1.0;
    std::vector<double> keyToFrameMs;
    std::vector<double> keyToSoundOpenMs;    // keys 0.35 s apart: the device stays open
    std::vector<double> keyToSoundClosedMs;  // keys 1.6 s apart: it may have closed meanwhile
    double peakMb = 0.0;
};

// The idle share of a core and the wake-ups per second of all threads over `seconds`.
std::pair<double, double> idleUse(pid_t pid, double seconds) {
    const ProcessUse before = processUse(pid);
    const double start = wallSeconds();
    sleepSeconds(seconds);
    const ProcessUse after = processUse(pid);
    const double wall = wallSeconds() - start;
    return {(after.cpuSeconds - before.cpuSeconds) / wall * 100.0,
            static_cast<double>(after.switches - before.switches) / wall};
}

// Intro, title, room 1: first picture, idle, key to frame, key to sound, memory.
SessionFigures gameSession(const std::string& program, const BenchSize& size, bool idle) {
    SessionFigures figures;
    XDisplay x;
    if (x.display == nullptr) return figures;
    SoundCapture sound("/tmp/window_bench_sound_" + std::to_string(getpid()));
    Running run = launch(program, {"--scale", std::to_string(size.scale)}, sound.path(), nullptr);
    // Exec to the first picture: the intro's blue in the middle of the window.
    for (double waited = 0.0; waited < 5.0; waited = wallSeconds() - run.startedSeconds) {
        if (run.window == 0) run.window = windowOf(x.display, run.pid);
        if (run.window != 0) {
            XWindowAttributes attributes{};
            XGetWindowAttributes(x.display, run.window, &attributes);
            const auto centre =
                grab(x.display, run.window, attributes.width / 2, attributes.height / 2, 1, 1);
            if (!centre.empty() && centre[0] != 0) {
                figures.firstPictureMs = (wallSeconds() - run.startedSeconds) * 1000.0;
                break;
            }
        }
        sleepSeconds(0.0002);
    }
    if (run.window == 0) {
        finish(run);
        return figures;
    }
    if (size.width > 0) {
        XMoveResizeWindow(x.display, run.window, 0, 0, static_cast<unsigned>(size.width),
                          static_cast<unsigned>(size.height));
        XSync(x.display, False);
    }
    XSetInputFocus(x.display, run.window, RevertToParent, CurrentTime);
    XSync(x.display, False);
    sleepSeconds(0.5);
    for (int i = 0; i < 4; ++i) {
        pressKey(x.display, 'x');
        sleepSeconds(0.6);
    }
    sleepSeconds(1.0);
    if (idle) std::tie(figures.titleIdlePercent, figures.titleWakeups) = idleUse(run.pid, 8.0);
    pressKey(x.display, '-');
    sleepSeconds(1.5);
    if (idle) std::tie(figures.roomIdlePercent, figures.roomWakeups) = idleUse(run.pid, 8.0);

    XWindowAttributes attributes{};
    XGetWindowAttributes(x.display, run.window, &attributes);
    // Key to frame: walk right from column 2 to 14 and back, the next cell watched each time.
    int col = 2;
    for (int i = 0; i < 24; ++i) {
        const bool right = i < 12;
        const int next = right ? col + 1 : col - 1;
        const WindowRect cell = cellInWindow(attributes.width, attributes.height, next);
        const auto before = grab(x.display, run.window, cell.x, cell.y, cell.width, cell.height);
        const double pressed = wallSeconds();
        pressKey(x.display, right ? 'p' : 'o');
        while (wallSeconds() - pressed < 0.3) {
            if (grab(x.display, run.window, cell.x, cell.y, cell.width, cell.height) != before) {
                figures.keyToFrameMs.push_back((wallSeconds() - pressed) * 1000.0);
                break;
            }
        }
        col = next;
        sleepSeconds(0.08 + 0.007 * (i * 7 % 11));
    }
    // Key to sound: jump right from 2 to 6 and back, the first tone of each jump heard.
    for (int i = 0; i < 10; ++i) {
        const bool closedDevice = i < 4;
        sleepSeconds(closedDevice ? 1.6 : 0.35);
        const double pressed = wallSeconds();
        pressKey(x.display, i % 2 == 0 ? 'q' : 'a');
        sleepSeconds(0.2);
        if (const auto heard = sound.firstSoundAfter(pressed)) {
            (closedDevice ? figures.keyToSoundClosedMs : figures.keyToSoundOpenMs)
                .push_back((*heard - pressed) * 1000.0);
        }
    }
    figures.peakMb = peakResidentMb(run.pid);
    finish(run);
    return figures;
}

// The notice program at rest, and its memory.
std::pair<double, double> noticeIdle(const std::string& program) {
    SoundCapture sound("/tmp/window_bench_sound_" + std::to_string(getpid()));
    Running run = launch(program, {"--scale", "2"}, sound.path(), nullptr);
    sleepSeconds(3.0);  // the underline, drawn to the pace of its tones
    const auto use = idleUse(run.pid, 8.0);
    finish(run);
    return use;
}

// What a headless run of the winning game queues for the speaker: its audible stretches in
// order, each with its length and what comes before it, a silence the game means (a rest or
// a pause of polls) or none (the next tone run joins on).
struct IntendedStretch {
    double seconds;
    bool afterPolls;  // polls ran between this stretch and the one before
    bool joined;      // no silence was meant before it
};

std::vector<IntendedStretch> intendedStretches(const std::string& recordingPath) {
    struct ToneLog : HeadlessBackend {
        const Console* con = nullptr;
        struct Tone {
            double frequencyHz, startSeconds, durationSeconds;
            std::int64_t poll;
        };
        std::vector<Tone> tones;
        void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override {
            tones.push_back({frequencyHz, startSeconds, durationSeconds, con->pollCount()});
        }
    };
    std::ifstream in(recordingPath);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KeyScriptParse recording = parseRecording(text);
    ToneLog log;
    ConsoleSettings settings;
    settings.script = std::move(recording.script);
    settings.headless = true;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    Console con(log, settings);
    log.con = &con;
    runGame(con);
    std::vector<IntendedStretch> out;
    double soundEnd = -1.0;
    std::int64_t lastPoll = -1;
    for (const auto& tone : log.tones) {
        if (!(tone.frequencyHz > 0.0) || tone.frequencyHz >= 20000.0) continue;
        const double silence = tone.startSeconds - soundEnd;
        const bool afterPolls = tone.poll != lastPoll;
        if (soundEnd < 0.0 || silence >= 0.001) {
            out.push_back({tone.durationSeconds, afterPolls, false});  // after a meant silence
        } else if (afterPolls) {
            out.push_back({tone.durationSeconds, true, true});  // a new run, on the same clock
        } else {
            out.back().seconds += tone.durationSeconds + std::max(0.0, silence);
        }
        soundEnd = tone.startSeconds + tone.durationSeconds;
        lastPoll = tone.poll;
    }
    return out;
}

// The winning game's CPU time in a window at scales 1 and 4, in ms, as 1b3e59b spent it (the
// build before its pictures were all shown on time), measured on the development machine
// (perf stat's task-clock, the mean of two runs each, against 146 and 204 ms for the build
// after it): what the pictures may cost at most.
constexpr std::array<double, 2> kWinningGameCpuMsBefore{126.0, 146.0};

struct GameFigures {
    double cpuPercent = -1.0;
    double cpuMs = -1.0;
    double seconds = 0.0;
    int gaps = -1;              // silences heard inside a run of back-to-back tones
    int boundarySilences = -1;  // silences heard where the next run joins on the game's clock
    int unmatched = 0;          // stretches meant that were not heard
    double peakMb = 0.0;
};

// The winning recording in a window: CPU, and every silence heard inside a run of tones that
// the game plays back to back (a gap), apart from those between two runs.
// The driver sleeps whole milliseconds per buffer: today's 512 samples (10.67 ms) at its
// default of 10 ms run 6 % fast and would run dry on their own, so that build is heard at
// 11 ms (3 % slow, which opens no gap); 480 samples take exactly the default 10 ms.
GameFigures winningGame(const std::string& program, int scale, bool before,
                        const std::string& recordingPath,
                        const std::vector<IntendedStretch>& intended, bool strict) {
    GameFigures figures;
    SoundCapture sound("/tmp/window_bench_sound_" + std::to_string(getpid()), strict);
    Running run = launch(program, {"--scale", std::to_string(scale), "--play", recordingPath},
                         sound.path(), sound.diskDelay(before ? "11" : nullptr));
    constexpr std::size_t kGapSamples = 48;  // 1 ms of complete silence
    double intendedSeconds = 0.0;
    for (const IntendedStretch& stretch : intended) intendedSeconds += stretch.seconds;
    // The game ends on the title after the win; it is over when all its sound has been heard.
    double heardSeconds = 0.0;
    while (wallSeconds() - run.startedSeconds < 40.0) {
        sleepSeconds(0.1);
        heardSeconds = 0.0;
        for (const auto& s : sound.stretches(kGapSamples)) {
            heardSeconds += static_cast<double>(s.end - s.start) / SoundCapture::kRateHz;
        }
        if (heardSeconds >= intendedSeconds - 0.05) break;
    }
    sleepSeconds(0.3);
    const double endSeconds = wallSeconds();
    const ProcessUse use = processUse(run.pid);
    figures.peakMb = peakResidentMb(run.pid);
    finish(run);
    const auto heard = sound.stretches(kGapSamples);
    if (heard.empty()) return figures;
    figures.seconds =
        heard.back().startSeconds +
        static_cast<double>(heard.back().end - heard.back().start) / SoundCapture::kRateHz -
        run.startedSeconds;
    figures.cpuPercent = use.cpuSeconds / (endSeconds - run.startedSeconds) * 100.0;
    figures.cpuMs = use.cpuSeconds * 1000.0;
    // Walk the stretches heard along the ones meant: a stretch heard ends where a meant one
    // ends (after a run or at a meant silence), or inside a run, which is a gap.
    figures.gaps = 0;
    figures.boundarySilences = 0;
    std::size_t next = 0;
    double carried = 0.0;  // of the meant stretch `next`, already heard
    for (const auto& stretch : heard) {
        double length = static_cast<double>(stretch.end - stretch.start) / SoundCapture::kRateHz;
        const double tolerance = 0.002;
        while (next < intended.size()) {
            const double rest = intended[next].seconds - carried;
            if (length + tolerance < rest) {  // ends inside it
                carried += length;
                length = -1.0;
                break;
            }
            length -= rest;
            carried = 0.0;
            ++next;
            if (length < tolerance) break;
        }
        if (length < 0.0) {
            ++figures.gaps;
        } else if (next < intended.size() && intended[next].joined) {
            ++figures.boundarySilences;
        }
    }
    figures.unmatched = static_cast<int>(intended.size() - std::min(next, intended.size()));
    return figures;
}

// Jumps in room 1 after 1 s, 2 s and 30 s of silence (the device closed after the first
// second and opened again by the key), then the walk to room 2 and 45 s of its lightning, all
// on the strict device. Each jump and each lightning's crackle is one stretch of some 110 ms; a
// split cuts one into pieces shorter than that, a short silence apart.
struct SplitFigures {
    int jumps = -1;       // stretches heard before the walk to room 2
    int lightnings = -1;  // stretches heard in room 2
    int splits = -1;
};

SplitFigures splitsAfterSilence(const std::string& program) {
    constexpr long kPollsPerSecond = 2500;  // the game's idle pass is 0.4 ms
    const std::string path = "/tmp/window_bench_splits_" + std::to_string(getpid()) + ".rec";
    {
        std::ofstream recording(path);
        recording << "# morvax key recording\n+0 xxxx-\n";
        bool right = true;
        for (const long seconds : {1L, 1L, 1L, 1L, 2L, 2L, 2L, 2L, 30L}) {
            recording << "+" << seconds * kPollsPerSecond << (right ? " q\n" : " a\n");
            right = !right;
        }
        // Back at column 2 after an odd number of jumps right: one jump left first.
        recording << "+" << kPollsPerSecond << " a\n";
        recording << "+" << kPollsPerSecond
                  << " ppppppppppppqppppqpppppppppppppppqpppppppppppppppppppppppqqpppp\n";
    }
    SplitFigures figures;
    SoundCapture sound("/tmp/window_bench_sound_" + std::to_string(getpid()), true);
    Running run = launch(program, {"--scale", "1", "--play", path}, sound.path(), "0");
    // The intro and title, 4 + 8 + 30 + 2 s of jumps, the walk, 45 s in room 2.
    sleepSeconds(3.0 + 44.0 + 1.0 + 45.0);
    finish(run);
    std::filesystem::remove(path);
    constexpr std::size_t kGapSamples = 48;  // 1 ms of complete silence
    const auto heard = sound.stretches(kGapSamples);
    if (heard.empty()) return figures;
    constexpr double kUnitSeconds = 0.1;       // a jump or a crackle is 110 ms
    constexpr double kSplitGapSeconds = 0.06;  // longer than any gap such a split leaves
    const auto seconds = [](std::size_t samples) {
        return static_cast<double>(samples) / SoundCapture::kRateHz;
    };
    figures.jumps = 0;
    figures.lightnings = 0;
    figures.splits = 0;
    // Pieces a short silence apart, one of them shorter than a jump, are one split sound.
    std::vector<SoundCapture::Stretch> sounds;
    for (std::size_t i = 0; i < heard.size(); ++i) {
        if (i > 0 && seconds(heard[i].start - heard[i - 1].end) < kSplitGapSeconds &&
            (seconds(heard[i].end - heard[i].start) < kUnitSeconds ||
             seconds(heard[i - 1].end - heard[i - 1].start) < kUnitSeconds)) {
            ++figures.splits;
            sounds.back().end = heard[i].end;
            continue;
        }
        sounds.push_back(heard[i]);
    }
    // The first ten are the jumps; the walk through room 1 follows a second after the last
    // (its jumps join on), and the lightning comes once room 2 is there.
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (i < 10) {
            ++figures.jumps;
        } else if (sounds[i].startSeconds - sounds[9].startSeconds > 3.0) {
            ++figures.lightnings;
        }
    }
    return figures;
}

// True when WINDOW_BENCH_ONLY is unset or names `part`.
bool wanted(const std::string& part) {
    const char* only = std::getenv("WINDOW_BENCH_ONLY");
    if (only == nullptr || *only == '\0') return true;
    const std::string list = std::string(",") + only + ",";
    return list.find("," + part + ",") != std::string::npos;
}

std::string figure(double value, const char* format) {
    if (value < 0.0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void row(const char* what, const std::string& before, const std::string& after,
         const char* target) {
    std::printf("  %-46s %18s %18s   %s\n", what, before.c_str(), after.c_str(), target);
}

bool measurePrograms(const char* buildDir, const char* beforeDir) {
    XDisplay x;
    if (x.display == nullptr) {
        std::printf("programs: no display\n");
        return false;
    }
    const std::string after = buildDir;
    const std::string recording = std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.rec";
    std::printf("== the programs in a window (before: %s, after: %s)\n",
                beforeDir != nullptr ? beforeDir : "-", buildDir);
    row("", "before", "after", "target");
    bool met = true;
    const auto both = [&](const auto& measure) {
        using Figures = decltype(measure(std::string(), false));
        Figures then{};
        if (beforeDir != nullptr) then = measure(std::string(beforeDir), true);
        const Figures now = measure(after, false);
        return std::pair{then, now};
    };
    for (const BenchSize& size : kBenchSizes) {
        if (!wanted("sessions")) break;
        const bool idle = size.scale == 2 && size.width == 0;
        const auto [then, now] = both(
            [&](const std::string& dir, bool) { return gameSession(dir + "/morvax", size, idle); });
        std::printf(" %s\n", size.name);
        row("exec to first picture, ms", figure(then.firstPictureMs, "%.0f"),
            figure(now.firstPictureMs, "%.0f"), "<= 60 at scale 2");
        if (idle) {
            row("idle at the title, % of a core", figure(then.titleIdlePercent, "%.2f"),
                figure(now.titleIdlePercent, "%.2f"), "<= 0.3");
            row("idle at the title, wake-ups/s", figure(then.titleWakeups, "%.0f"),
                figure(now.titleWakeups, "%.0f"), "<= 70");
            row("idle in room 1, % of a core", figure(then.roomIdlePercent, "%.2f"),
                figure(now.roomIdlePercent, "%.2f"), "<= 0.3");
            row("idle in room 1, wake-ups/s", figure(then.roomWakeups, "%.0f"),
                figure(now.roomWakeups, "%.0f"), "<= 70");
            met = met && now.titleIdlePercent <= 0.3 && now.roomIdlePercent <= 0.3 &&
                  now.titleWakeups <= 70 && now.roomWakeups <= 70;
        }
        const auto frames = [](const SessionFigures& f) {
            if (f.keyToFrameMs.empty()) return std::string("-");
            char text[64];
            std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f (%zu)", median(f.keyToFrameMs),
                          percentile(f.keyToFrameMs, 0.9),
                          *std::max_element(f.keyToFrameMs.begin(), f.keyToFrameMs.end()),
                          f.keyToFrameMs.size());
            return std::string(text);
        };
        row("key to frame, ms median/p90/max (keys)", frames(then), frames(now), "<= 5");
        const auto medianAndMost = [](const std::vector<double>& ms) {
            if (ms.empty()) return std::string("-");
            char text[48];
            std::snprintf(text, sizeof text, "%.1f/%.1f", median(ms),
                          *std::max_element(ms.begin(), ms.end()));
            return std::string(text);
        };
        row("key to sound, ms median/max, device open", medianAndMost(then.keyToSoundOpenMs),
            medianAndMost(now.keyToSoundOpenMs), "<= 12/15");
        row("key to sound, ms median/max, after 1.6 s quiet",
            medianAndMost(then.keyToSoundClosedMs), medianAndMost(now.keyToSoundClosedMs),
            "<= 12/15");
        row("peak resident memory, MB", figure(then.peakMb, "%.1f"), figure(now.peakMb, "%.1f"),
            "<= 30");
        const auto soundMet = [](const std::vector<double>& ms) {
            return !ms.empty() && median(ms) <= 12.0 &&
                   *std::max_element(ms.begin(), ms.end()) <= 15.0;
        };
        met = met && median(now.keyToFrameMs) <= 5.0 && soundMet(now.keyToSoundOpenMs) &&
              soundMet(now.keyToSoundClosedMs) && now.peakMb <= 30.0;
        if (size.scale == 2 && size.width == 0) met = met && now.firstPictureMs <= 60.0;
    }
    if (wanted("sessions")) {
        const auto [then, now] =
            both([&](const std::string& dir, bool) { return noticeIdle(dir + "/lesen"); });
        std::printf(" lesen, scale 2\n");
        row("idle, % of a core", figure(then.first, "%.2f"), figure(now.first, "%.2f"), "<= 0.3");
        row("idle, wake-ups/s", figure(then.second, "%.0f"), figure(now.second, "%.0f"), "<= 70");
        met = met && now.first <= 0.3 && now.second <= 70;
    }
    const std::vector<IntendedStretch> intended = intendedStretches(recording);
    std::size_t runs = 0;
    for (const IntendedStretch& stretch : intended) runs += stretch.afterPolls ? 1 : 0;
    if (wanted("splits")) {
        const auto [then, now] =
            both([&](const std::string& dir, bool) { return splitsAfterSilence(dir + "/morvax"); });
        std::printf(
            " a strict 48 kHz device, two periods queued: jumps after 1, 2 and 30 s of "
            "silence, room 2's lightning\n");
        row("jumps heard (of 10)", figure(then.jumps, "%.0f"), figure(now.jumps, "%.0f"), "10");
        row("lightnings heard", figure(then.lightnings, "%.0f"), figure(now.lightnings, "%.0f"),
            "");
        row("tones split by a gap", figure(then.splits, "%.0f"), figure(now.splits, "%.0f"), "0");
        met = met && now.splits == 0 && now.jumps == 10;
    }
    for (const int scale : {1, 4}) {
        if (!wanted("game")) break;
        const auto [then, now] = both([&](const std::string& dir, bool before) {
            return winningGame(dir + "/morvax", scale, before, recording, intended, false);
        });
        std::printf(" the winning game at scale %d (%zu tone runs, %zu stretches)\n", scale, runs,
                    intended.size());
        row("whole-game CPU, % of a core", figure(then.cpuPercent, "%.2f"),
            figure(now.cpuPercent, "%.2f"), "<= 5");
        const double stored = kWinningGameCpuMsBefore[scale == 1 ? 0 : 1];
        char storedTarget[48];
        std::snprintf(storedTarget, sizeof storedTarget, "<= %.0f, 1b3e59b's", stored);
        row("whole-game CPU, ms", figure(then.cpuMs, "%.0f"), figure(now.cpuMs, "%.0f"),
            storedTarget);
        row("gaps >= 1 ms inside a tone run", figure(then.gaps, "%.0f"), figure(now.gaps, "%.0f"),
            "0");
        row("gaps where a run joins on the game's clock", figure(then.boundarySilences, "%.0f"),
            figure(now.boundarySilences, "%.0f"), "0");
        row("game length as heard, s", figure(then.seconds, "%.2f"), figure(now.seconds, "%.2f"),
            "");
        row("peak resident memory, MB", figure(then.peakMb, "%.1f"), figure(now.peakMb, "%.1f"),
            "<= 30");
        met = met && now.cpuPercent <= 5.0 && now.gaps == 0 && now.boundarySilences == 0;
        const auto [strictThen, strictNow] = both([&](const std::string& dir, bool before) {
            return winningGame(dir + "/morvax", scale, before, recording, intended, true);
        });
        row("on a strict 48 kHz device: gaps in a run", figure(strictThen.gaps, "%.0f"),
            figure(strictNow.gaps, "%.0f"), "0");
        row("on a strict 48 kHz device: gaps where runs join",
            figure(strictThen.boundarySilences, "%.0f"), figure(strictNow.boundarySilences, "%.0f"),
            "0");
        met = met && strictNow.gaps == 0 && strictNow.boundarySilences == 0;
    }
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool met = true;
    if (wanted("backend")) {
        std::string error;
        const std::unique_ptr<Backend> backend = openWindowBackend(
            {.programName = "window_bench", .title = "window_bench", .scale = 2}, error);
        if (!backend) {
            std::fprintf(stderr, "window_bench: %s\n", error.c_str());
            return 1;
        }
        met = idleLoop(*backend) && met;
        met = toneRun(*backend) && met;
        met = keyToFrame(*backend) && met;
    }
    for (const BenchSize& size : kBenchSizes) {
        if (!wanted("backend")) break;
        std::string error;
        std::unique_ptr<Backend> backend;
        // SDL, started again right after it was shut down, now and then finds no display yet.
        for (int attempt = 0; attempt < 5 && !backend; ++attempt) {
            if (attempt > 0) sleepSeconds(0.2);
            backend = openWindowBackend(
                {.programName = "window_bench", .title = "window_bench", .scale = size.scale},
                error);
        }
        if (!backend) {
            std::printf("%s: %s\n", size.name, error.c_str());
            continue;
        }
        met = framePacing(*backend, size.name, size.width, size.height) && met;
    }
    // The programs themselves, from outside, as a user runs them: window_bench BUILD [BEFORE].
    if (argc >= 2) met = measurePrograms(argv[1], argc >= 3 ? argv[2] : nullptr) && met;
    std::printf("window_bench: %s\n", met ? "all targets met" : "a target was missed");
    return 0;
}

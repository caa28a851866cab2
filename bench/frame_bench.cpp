// Every picture on time: the winning game played in a window, grabbed as fast as the X server
// gives its pixels (XShm), against the same game on the headless console, whose virtual clock
// says when each picture is due. For each window size: the share of the headless pictures
// lasting a display frame or more that the window showed, how late they came, how long the
// pictures of half-tick steps (a jump's) stood, and the silences heard inside tone runs.
// Run it under a display large enough for 2560 x 1920 (tools/run-benchmarks starts one):
//   frame_bench BUILD [EARLIER_BUILD]
// With an earlier build its morvax is measured too, interleaved, against the same reference.

#include <fcntl.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "game/engine/game_state.h"
#include "game/game.h"
#include "services/console.h"
#include "services/key_script.h"

// Last: the X headers define names such as None and Status as macros.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "bench/x_windows.h"

namespace {

// A picture that stands this long is one a 60 Hz display must show.
constexpr double kDisplayFrameSeconds = 1.0 / 60.0;
constexpr double kHalfTickSeconds = 0.5 * kTickSeconds;
constexpr double kSampleRateHz = 48000.0;
constexpr std::size_t kGapSamples = 48;  // 1 ms of complete silence

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// FNV-1a over colours: one number for a picture.
struct PictureHash {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void add(std::uint32_t rgb) {
        for (int shift = 0; shift < 24; shift += 8) {
            value ^= (rgb >> shift) & 0xFFu;
            value *= 0x100000001b3ULL;
        }
    }
};

std::uint32_t packed(const Rgb& rgb) {
    return (std::uint32_t{rgb.r} << 16) | (std::uint32_t{rgb.g} << 8) | std::uint32_t{rgb.b};
}

std::uint64_t hashOfScreen(const Framebuffer& screen, int background) {
    std::array<std::uint32_t, 16> colours{};
    for (int i = 0; i < 16; ++i) colours[i] = packed(displayedColour(i, background));
    PictureHash hash;
    for (const std::uint8_t pixel : screen.pixels) hash.add(colours[pixel & 15]);
    return hash.value;
}

// --- The reference: the headless run ----------------------------------------------------------

struct DuePicture {
    std::uint64_t hash;
    double dueSeconds;
    double standsSeconds;  // until the next different picture
};

struct Tone {
    double frequencyHz, startSeconds, durationSeconds;
};

struct Reference {
    std::vector<DuePicture> pictures;
    std::vector<Tone> tones;
    double seconds = 0.0;
};

Reference headlessReference(const std::string& recordingPath) {
    struct Log : HeadlessBackend {
        Reference* out = nullptr;
        void present(const Framebuffer& screen, int background) override {
            HeadlessBackend::present(screen, background);
            const std::uint64_t hash = hashOfScreen(screen, background);
            // The same picture again (drawn away and back between two polls) shows nothing new.
            if (!out->pictures.empty() && out->pictures.back().hash == hash) return;
            out->pictures.push_back({hash, nowSeconds(), 0.0});
        }
        void queueTone(double frequencyHz, double startSeconds, double durationSeconds) override {
            out->tones.push_back({frequencyHz, startSeconds, durationSeconds});
        }
    };
    Reference reference;
    std::ifstream in(recordingPath);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    KeyScriptParse recording = parseRecording(text);
    Log log;
    log.out = &reference;
    ConsoleSettings settings;
    settings.script = std::move(recording.script);
    settings.headless = true;
    settings.pollIntervalSeconds = kIdlePassSeconds;
    Console con(log, settings);
    runGame(con);
    reference.seconds = log.nowSeconds();
    for (std::size_t i = 0; i < reference.pictures.size(); ++i) {
        const double next = i + 1 < reference.pictures.size() ? reference.pictures[i + 1].dueSeconds
                                                              : reference.seconds;
        reference.pictures[i].standsSeconds = next - reference.pictures[i].dueSeconds;
    }
    return reference;
}

// The audible stretches the game means, split where it means a silence of 1 ms or more.
std::vector<double> meantStretches(const std::vector<Tone>& tones) {
    std::vector<double> out;
    double soundEnd = -1.0;
    for (const Tone& tone : tones) {
        if (!(tone.frequencyHz > 0.0) || tone.frequencyHz >= 20000.0) continue;
        if (soundEnd < 0.0 || tone.startSeconds - soundEnd >= 0.001) {
            out.push_back(tone.durationSeconds);
        } else {
            out.back() += tone.durationSeconds + std::max(0.0, tone.startSeconds - soundEnd);
        }
        soundEnd = tone.startSeconds + tone.durationSeconds;
    }
    return out;
}

// --- The window -----------------------------------------------------------------------------

// SDL's disk audio driver writes into this pipe; every sample is kept.
class SoundCapture {
  public:
    explicit SoundCapture(std::string path) : path_(std::move(path)) {
        unlink(path_.c_str());
        mkfifo(path_.c_str(), 0600);
        fd_ = open(path_.c_str(), O_RDWR | O_NONBLOCK);
        reader_ = std::thread([this] { run(); });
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

    // Lengths of the audible stretches heard, split at silences of kGapSamples or more.
    std::vector<double> stretches() const {
        const std::lock_guard lock(mutex_);
        std::vector<double> out;
        std::size_t start = 0;
        std::size_t end = 0;
        bool any = false;
        for (std::size_t i = 0; i < samples_.size(); ++i) {
            if (samples_[i] == 0.0f) continue;
            if (any && i - end < kGapSamples) {
                end = i + 1;
                continue;
            }
            if (any) out.push_back(static_cast<double>(end - start) / kSampleRateHz);
            start = i;
            end = i + 1;
            any = true;
        }
        if (any) out.push_back(static_cast<double>(end - start) / kSampleRateHz);
        return out;
    }

  private:
    void run() {
        std::vector<float> buffer(16384);
        while (!stop_) {
            pollfd ready{fd_, POLLIN, 0};
            if (poll(&ready, 1, 20) <= 0) continue;
            const ssize_t got = read(fd_, buffer.data(), buffer.size() * sizeof(float));
            if (got <= 0) continue;
            const std::lock_guard lock(mutex_);
            samples_.insert(samples_.end(), buffer.begin(),
                            buffer.begin() + static_cast<std::ptrdiff_t>(
                                                 static_cast<std::size_t>(got) / sizeof(float)));
        }
    }
    std::string path_;
    int fd_ = -1;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<float> samples_;
    std::thread reader_;
};

// Silences heard inside what the game means as one audible stretch: each heard stretch that
// ends before its meant one does is a gap.
int gapsHeard(const std::vector<double>& heard, const std::vector<double>& meant) {
    constexpr double kTolerance = 0.002;
    int gaps = 0;
    std::size_t next = 0;
    double carried = 0.0;
    for (double length : heard) {
        while (next < meant.size()) {
            const double rest = meant[next] - carried;
            if (length + kTolerance < rest) {
                carried += length;
                ++gaps;
                break;
            }
            length -= rest;
            carried = 0.0;
            ++next;
            if (length < kTolerance) break;
        }
    }
    return gaps;
}

pid_t launch(const std::string& program, int scale, const std::string& recording,
             const std::string& soundPath) {
    const pid_t pid = fork();
    if (pid == 0) {
        const std::string config = "/tmp/frame_bench_config_" + std::to_string(getpid());
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", soundPath.c_str(), 1);
        const std::string scaleText = std::to_string(scale);
        std::vector<char*> argv{const_cast<char*>(program.c_str()),
                                const_cast<char*>("--no-settings"),
                                const_cast<char*>("--scale"),
                                const_cast<char*>(scaleText.c_str()),
                                const_cast<char*>("--play"),
                                const_cast<char*>(recording.c_str()),
                                nullptr};
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        dup2(quiet, STDOUT_FILENO);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

void finish(pid_t pid) {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::error_code ignored;
    std::filesystem::remove_all("/tmp/frame_bench_config_" + std::to_string(pid), ignored);
}

struct ShownPicture {
    double seconds;  // the middle of the grab that first found it
    std::uint64_t hash;
};

struct Grabs {
    std::vector<ShownPicture> shown;
    long count = 0;
    double seconds = 0.0;
    int width = 0;
    int height = 0;
};

// Grabs `window` with XShm until `untilSeconds`, keeping each picture that differs from the one
// before, sampled at the middle of every screen pixel.
Grabs grabWindow(Display* display, Window window, double untilSeconds) {
    Grabs grabs;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    grabs.width = attributes.width;
    grabs.height = attributes.height;
    XShmSegmentInfo segment{};
    XImage* image =
        XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth),
                        ZPixmap, nullptr, &segment, static_cast<unsigned>(attributes.width),
                        static_cast<unsigned>(attributes.height));
    if (image == nullptr) return grabs;
    segment.shmid = shmget(
        IPC_PRIVATE,
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height),
        IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    shmctl(segment.shmid, IPC_RMID, nullptr);

    // Where each screen pixel's middle lies in the 4:3 picture, centred in the window.
    int pw = grabs.width;
    int ph = grabs.height;
    if (pw * 3 > ph * 4) {
        pw = ph * 4 / 3;
    } else {
        ph = pw * 3 / 4;
    }
    const int px = (grabs.width - pw) / 2;
    const int py = (grabs.height - ph) / 2;
    std::vector<int> columns(kScreenWidth);
    std::vector<int> rows(kScreenHeight);
    for (int x = 0; x < kScreenWidth; ++x) columns[x] = px + (2 * x + 1) * pw / (2 * kScreenWidth);
    for (int y = 0; y < kScreenHeight; ++y) rows[y] = py + (2 * y + 1) * ph / (2 * kScreenHeight);

    const double start = wallSeconds();
    std::uint64_t last = 0;
    while (wallSeconds() < untilSeconds) {
        const double before = wallSeconds();
        if (!XShmGetImage(display, window, image, 0, 0, AllPlanes)) break;
        const double after = wallSeconds();
        ++grabs.count;
        PictureHash hash;
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(image->data);
        const std::size_t pitch = static_cast<std::size_t>(image->bytes_per_line) / 4;
        for (const int y : rows) {
            const std::uint32_t* line = pixels + static_cast<std::size_t>(y) * pitch;
            for (const int x : columns) hash.add(line[x] & 0xFFFFFFu);
        }
        if (hash.value != last) {
            grabs.shown.push_back({(before + after) / 2.0, hash.value});
            last = hash.value;
        }
    }
    grabs.seconds = wallSeconds() - start;
    XShmDetach(display, &segment);
    XDestroyImage(image);
    shmdt(segment.shmaddr);
    return grabs;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1,
                           static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

struct SizeFigures {
    bool ran = false;
    int due = 0;    // headless pictures lasting a display frame or more
    int shown = 0;  // of those, found in the window in order
    std::vector<double> latenessMs;
    std::vector<double> halfTickMs;  // how long the pictures of half-tick steps stood
    int halfTickDue = 0;
    int gaps = -1;
    double grabsPerSecond = 0.0;
};

SizeFigures measureSize(const std::string& program, int scale, const std::string& recording,
                        const Reference& reference) {
    SizeFigures figures;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return figures;
    {
        SoundCapture sound("/tmp/frame_bench_sound_" + std::to_string(getpid()));
        double started = 0.0;
        pid_t pid = -1;
        Window window = 0;
        // SDL, started right after another program's ended, now and then finds no display.
        for (int attempt = 0; attempt < 3 && window == 0; ++attempt) {
            finish(pid);
            started = wallSeconds();
            pid = launch(program, scale, recording, sound.path());
            while (window == 0 && wallSeconds() - started < 5.0) {
                window = windowOf(display, pid);
                if (window == 0) sleepSeconds(0.001);
            }
            if (window == 0) {
                int status = 0;
                const bool ended = waitpid(pid, &status, WNOHANG) == pid;
                std::printf("  %s at scale %d: no window after 5 s%s\n", program.c_str(), scale,
                            ended ? " (it ended)" : "");
                if (ended) pid = -1;
            }
        }
        if (window == 0) {
            finish(pid);
            XCloseDisplay(display);
            return figures;
        }
        const Grabs grabs = grabWindow(display, window, started + reference.seconds + 3.0);
        finish(pid);
        figures.ran = true;
        figures.grabsPerSecond = static_cast<double>(grabs.count) / grabs.seconds;

        // The window's clock runs from some moment near its start: the offset that makes no
        // picture early.
        const std::vector<ShownPicture>& shown = grabs.shown;
        // Each picture that a display must show is looked for in order, from 30 ms before to
        // 150 ms after the time it is due: a picture that never showed cannot take a later one
        // that looks the same (the flickers repeat their colours). The window's clock starts
        // near its first picture: a first guess comes from the first picture the reference
        // has, the offset itself from the half-tick steps, drawn right before their tones, which
        // the window shows as soon as they are due. (Pictures of idle passes may come up to a
        // poll batch early, as their passes run ahead.)
        double guess = 0.0;
        for (std::size_t j = 0; j < shown.size() && guess == 0.0; ++j) {
            for (const DuePicture& picture : reference.pictures) {
                if (picture.hash == shown[j].hash) {
                    guess = shown[j].seconds - picture.dueSeconds;
                    break;
                }
            }
        }
        std::vector<std::ptrdiff_t> matchOf(reference.pictures.size(), -1);
        const auto match = [&](double offset, double earliest) {
            std::size_t from = 0;
            for (std::size_t i = 0; i < reference.pictures.size(); ++i) {
                matchOf[i] = -1;
                const DuePicture& picture = reference.pictures[i];
                if (picture.standsSeconds < kDisplayFrameSeconds) continue;
                const double first = offset + picture.dueSeconds - earliest;
                const double last = offset + picture.dueSeconds + 0.150;
                for (std::size_t j = from; j < shown.size() && shown[j].seconds <= last; ++j) {
                    if (shown[j].seconds >= first && shown[j].hash == picture.hash) {
                        matchOf[i] = static_cast<std::ptrdiff_t>(j);
                        from = j + 1;
                        break;
                    }
                }
            }
        };
        match(guess, 0.5);
        std::vector<double> stepOffsets;
        for (std::size_t i = 0; i < matchOf.size(); ++i) {
            const DuePicture& picture = reference.pictures[i];
            if (matchOf[i] >= 0 && std::abs(picture.standsSeconds - kHalfTickSeconds) < 0.0002) {
                stepOffsets.push_back(shown[static_cast<std::size_t>(matchOf[i])].seconds -
                                      picture.dueSeconds);
            }
        }
        const double offset = percentile(stepOffsets, 0.1);
        match(offset, 0.030);
        // The game's own schedule in the window moves on after a stall of the machine (its
        // tones start again from then, and the pictures with them): each picture is judged
        // against the steps of the two seconds around it.
        struct StepOffset {
            double dueSeconds, offset;
        };
        std::vector<StepOffset> steps;
        for (std::size_t i = 0; i < matchOf.size(); ++i) {
            const DuePicture& picture = reference.pictures[i];
            if (matchOf[i] >= 0 && std::abs(picture.standsSeconds - kHalfTickSeconds) < 0.0002) {
                steps.push_back(
                    {picture.dueSeconds,
                     shown[static_cast<std::size_t>(matchOf[i])].seconds - picture.dueSeconds});
            }
        }
        const auto localOffset = [&](double dueSeconds) {
            std::vector<double> near;
            for (const StepOffset& step : steps) {
                if (std::abs(step.dueSeconds - dueSeconds) <= 1.0) near.push_back(step.offset);
            }
            return near.size() >= 4 ? percentile(near, 0.1) : offset;
        };
        if (std::getenv("FRAME_BENCH_DEBUG") != nullptr) {
            for (std::size_t i = 0; i < matchOf.size(); ++i) {
                const DuePicture& picture = reference.pictures[i];
                if (picture.standsSeconds < kDisplayFrameSeconds) continue;
                const double late = matchOf[i] < 0
                                        ? -1.0
                                        : shown[static_cast<std::size_t>(matchOf[i])].seconds -
                                              localOffset(picture.dueSeconds) - picture.dueSeconds;
                if (matchOf[i] < 0 && std::getenv("FRAME_BENCH_NEAR") != nullptr) {
                    for (const ShownPicture& near : shown) {
                        const double at = near.seconds - offset - picture.dueSeconds;
                        if (at < -0.1 || at > 0.1) continue;
                        std::ptrdiff_t in = -1;
                        for (std::size_t k = 0; k < reference.pictures.size(); ++k) {
                            if (reference.pictures[k].hash == near.hash) {
                                in = static_cast<std::ptrdiff_t>(k);
                                if (k + 50 > i) break;
                            }
                        }
                        std::printf("   near %.1f ms: %td\n", at * 1000.0, in);
                    }
                }
                if (matchOf[i] < 0 || late > 0.017) {
                    std::printf("%s x%d: picture %zu due %.4f stands %.4f: %s %.1f ms\n",
                                program.c_str(), scale, i, picture.dueSeconds,
                                picture.standsSeconds, matchOf[i] < 0 ? "missed" : "late",
                                late * 1000.0);
                }
            }
        }
        for (std::size_t i = 0; i < reference.pictures.size(); ++i) {
            const DuePicture& picture = reference.pictures[i];
            const bool halfTick = std::abs(picture.standsSeconds - kHalfTickSeconds) < 0.0002;
            if (halfTick) ++figures.halfTickDue;
            if (picture.standsSeconds < kDisplayFrameSeconds) continue;
            ++figures.due;
            if (matchOf[i] < 0) continue;
            ++figures.shown;
            const auto j = static_cast<std::size_t>(matchOf[i]);
            figures.latenessMs.push_back(
                (shown[j].seconds - localOffset(picture.dueSeconds) - picture.dueSeconds) * 1000.0);
            if (halfTick && j + 1 < shown.size()) {
                figures.halfTickMs.push_back((shown[j + 1].seconds - shown[j].seconds) * 1000.0);
            }
        }
        sleepSeconds(0.2);
        figures.gaps = gapsHeard(sound.stretches(), meantStretches(reference.tones));
    }
    XCloseDisplay(display);
    return figures;
}

std::string describe(const SizeFigures& f, int which) {
    if (!f.ran) return "-";
    char text[96];
    switch (which) {
        case 0:
            std::snprintf(text, sizeof text, "%d/%d (%.1f %%)", f.shown, f.due,
                          f.due > 0 ? 100.0 * f.shown / f.due : 0.0);
            break;
        case 1:
            std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f", percentile(f.latenessMs, 0.5),
                          percentile(f.latenessMs, 0.99), percentile(f.latenessMs, 1.0));
            break;
        case 2:
            std::snprintf(text, sizeof text, "%.1f/%.1f/%.1f (%zu/%d)",
                          percentile(f.halfTickMs, 0.0), percentile(f.halfTickMs, 0.5),
                          percentile(f.halfTickMs, 1.0), f.halfTickMs.size(), f.halfTickDue);
            break;
        case 3:
            std::snprintf(text, sizeof text, "%d", f.gaps);
            break;
        default:
            std::snprintf(text, sizeof text, "%.0f", f.grabsPerSecond);
            break;
    }
    return text;
}

void row(const char* what, const std::string& before, const std::string& after,
         const char* target) {
    std::printf("  %-40s %24s %24s   %s\n", what, before.c_str(), after.c_str(), target);
}

}  // namespace

int main(int argc, char** argv) {
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) {
        std::fprintf(stderr, "usage: frame_bench BUILD [EARLIER_BUILD]\n");
        return 2;
    }
    const std::string recording = std::string(MORVAX_SOURCE_DIR) + "/tests/fixtures/win.rec";
    const Reference reference = headlessReference(recording);
    int due = 0;
    for (const DuePicture& p : reference.pictures) due += p.standsSeconds >= kDisplayFrameSeconds;
    std::printf(
        "the winning game headless: %zu different pictures, %d lasting >= 16.7 ms, %.2f s\n",
        reference.pictures.size(), due, reference.seconds);
    const std::string after = std::string(argv[1]) + "/morvax";
    const std::string before = argc >= 3 ? std::string(argv[2]) + "/morvax" : std::string();
    bool met = true;
    struct Size {
        int scale;
        const char* name;
    };
    for (const Size size :
         {Size{2, "1280 x 960"}, Size{3, "1920 x 1440"}, Size{4, "2560 x 1920"}}) {
        SizeFigures then;
        if (!before.empty()) then = measureSize(before, size.scale, recording, reference);
        const SizeFigures now = measureSize(after, size.scale, recording, reference);
        std::printf(" %s (before: %s, after: %s)\n", size.name, before.empty() ? "-" : argv[2],
                    argv[1]);
        row("pictures >= 16.7 ms shown", describe(then, 0), describe(now, 0), "100 %");
        row("lateness, ms median/p99/max", describe(then, 1), describe(now, 1), "max <= 17");
        row("half-tick steps stood, ms min/med/max", describe(then, 2), describe(now, 2),
            "27.5 each");
        row("gaps >= 1 ms inside meant sound", describe(then, 3), describe(now, 3), "0");
        row("grabs per second", describe(then, 4), describe(now, 4), "");
        if (!now.ran) {
            met = false;
            continue;
        }
        met =
            met && now.shown == now.due && percentile(now.latenessMs, 1.0) <= 17.0 && now.gaps == 0;
    }
    std::printf("frame_bench: %s\n", met ? "all targets met" : "a target was missed");
    return 0;
}

// Finds flashes in a run's pictures by WCAG 2.3.1: a flash is a pair of opposing changes of
// relative luminance of at least 0.1 where the darker state is below 0.8; a red flash one in
// and out of saturated red. A scene fails when more than three flashes, or any red flash,
// come within one second over at least a quarter of a 10 degree field of view. For a picture
// that fills the screen at a typical distance that field is a third of its width and height.
//
// Usage: flash_check FRAMES_DIR FRAME_TIMES TRACE
// Reads the frames DIR/000001.png ... as --frames wrote them, their times as --frame-times
// wrote them, and the trace (with its "frame N" lines) to name the scene of each flash.
// Prints one line per failing scene; exit 0 when none fails, 3 when one does, 1 on an error.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 350;
// The 10 degree field: a third of the picture's width and height, looked at in steps.
constexpr int kFieldWidth = kWidth / 3;
constexpr int kFieldHeight = kHeight / 3;
constexpr int kFieldStep = 4;
constexpr double kFlashDelta = 0.1;
constexpr double kDarkBelow = 0.8;
constexpr double kWindowSeconds = 1.0;
constexpr int kMostFlashes = 3;
// Saturated red: red's share of R + G + B at least 0.8, and a change of (R - G - B) * 320
// (linear components) above 20.
constexpr double kRedShare = 0.8;
constexpr double kRedChange = 20.0;

double linear(int component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Light {
    float luminance = 0;
    float redness = 0;  // (R - G - B) * 320 while the colour is saturated red, else 0
};

Light lightOf(int r, int g, int b) {
    const double lr = linear(r);
    const double lg = linear(g);
    const double lb = linear(b);
    Light light;
    light.luminance = static_cast<float>(0.2126 * lr + 0.7152 * lg + 0.0722 * lb);
    const int sum = r + g + b;
    if (sum > 0 && r / static_cast<double>(sum) >= kRedShare) {
        light.redness = static_cast<float>(std::max(0.0, (lr - lg - lb) * 320.0));
    }
    return light;
}

bool readFrame(const std::string& path, std::vector<Light>& lights) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    if (image.width != kWidth || image.height != kHeight) {
        png_image_free(&image);
        return false;
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) return false;
    lights.resize(std::size_t{kWidth} * kHeight);
    for (std::size_t i = 0; i < lights.size(); ++i) {
        lights[i] = lightOf(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
    }
    return true;
}

// One pixel's state: the luminance it last turned at, and which way it went then.
struct Track {
    float extreme = 0;
    int direction = 0;  // +1 brighter, -1 darker, 0 none yet
    float redExtreme = 0;
    int redDirection = 0;
};

struct Transition {
    double seconds;
    int frame;
    long area;
    bool red;
};

// The most pixels marked in `marks` (one byte each, 0 or 1) within any 10 degree field.
long densestField(const std::vector<std::uint8_t>& marks, std::vector<long>& sums) {
    // Summed areas: sums[(y + 1) * (kWidth + 1) + x + 1] = marks in [0, x] x [0, y].
    sums.assign(std::size_t{kWidth + 1} * (kHeight + 1), 0);
    for (int y = 0; y < kHeight; ++y) {
        long row = 0;
        for (int x = 0; x < kWidth; ++x) {
            row += marks[static_cast<std::size_t>(y) * kWidth + x];
            sums[static_cast<std::size_t>(y + 1) * (kWidth + 1) + x + 1] =
                sums[static_cast<std::size_t>(y) * (kWidth + 1) + x + 1] + row;
        }
    }
    long most = 0;
    const auto at = [&sums](int x, int y) {
        return sums[static_cast<std::size_t>(y) * (kWidth + 1) + x];
    };
    for (int y = 0; y + kFieldHeight <= kHeight; y += kFieldStep) {
        for (int x = 0; x + kFieldWidth <= kWidth; x += kFieldStep) {
            const long n = at(x + kFieldWidth, y + kFieldHeight) - at(x, y + kFieldHeight) -
                           at(x + kFieldWidth, y) + at(x, y);
            most = std::max(most, n);
        }
    }
    return most;
}

std::string sceneOf(const std::map<int, std::string>& scenes, int frame) {
    auto it = scenes.upper_bound(frame);
    if (it == scenes.begin()) return "start";
    return std::prev(it)->second;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: flash_check FRAMES_DIR FRAME_TIMES TRACE\n");
        return 1;
    }
    const std::string dir = argv[1];
    const long areaNeeded = std::lround(0.25 * kFieldWidth * kFieldHeight);

    std::vector<double> times;
    {
        std::ifstream in(argv[2]);
        int number = 0;
        double seconds = 0;
        while (in >> number >> seconds) times.push_back(seconds);
        if (times.empty()) {
            std::fprintf(stderr, "flash_check: no frame times in %s\n", argv[2]);
            return 1;
        }
    }
    // The scene each frame belongs to: the latest screen or room line before its frame line.
    std::map<int, std::string> scenes;
    {
        std::ifstream in(argv[3]);
        std::string scene = "start";
        for (std::string line; std::getline(in, line);) {
            if (line.starts_with("frame ")) {
                const int frame = std::atoi(line.c_str() + 6);
                if (scenes.empty() || scenes.rbegin()->second != scene) scenes[frame] = scene;
            } else if (line == "intro" || line == "title" || line == "death" || line == "win" ||
                       line.starts_with("room ")) {
                scene = line;
            }
        }
    }

    std::vector<Track> tracks(std::size_t{kWidth} * kHeight);
    std::vector<Light> lights;
    std::vector<Transition> transitions;
    long largestArea = 0;
    std::vector<std::uint8_t> turned;
    std::vector<std::uint8_t> redTurned;
    std::vector<long> sums;
    for (std::size_t f = 0; f < times.size(); ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06zu.png", f + 1);
        if (!readFrame(dir + name, lights)) {
            std::fprintf(stderr, "flash_check: cannot read %s%s\n", dir.c_str(), name);
            return 1;
        }
        long area = 0;
        long redArea = 0;
        turned.assign(lights.size(), 0);
        redTurned.assign(lights.size(), 0);
        for (std::size_t i = 0; i < lights.size(); ++i) {
            Track& t = tracks[i];
            const float now = lights[i].luminance;
            if (f == 0) {
                t.extreme = now;
                t.redExtreme = lights[i].redness;
                continue;
            }
            // A turn: far enough from the last extreme, the darker side dark enough.
            const float change = now - t.extreme;
            const int way = change > 0 ? 1 : -1;
            if (std::fabs(change) >= kFlashDelta && std::min(now, t.extreme) < kDarkBelow &&
                way != t.direction) {
                t.direction = way;
                t.extreme = now;
                turned[i] = 1;
                ++area;
            } else if ((t.direction > 0 && now > t.extreme) ||
                       (t.direction < 0 && now < t.extreme)) {
                t.extreme = now;  // still going the same way
            }
            const float red = lights[i].redness;
            const float redChange = red - t.redExtreme;
            const int redWay = redChange > 0 ? 1 : -1;
            if (std::fabs(redChange) > kRedChange && redWay != t.redDirection) {
                t.redDirection = redWay;
                t.redExtreme = red;
                redTurned[i] = 1;
                ++redArea;
            } else if ((t.redDirection > 0 && red > t.redExtreme) ||
                       (t.redDirection < 0 && red < t.redExtreme)) {
                t.redExtreme = red;
            }
        }
        if (area >= areaNeeded) area = densestField(turned, sums);
        if (redArea >= areaNeeded) redArea = densestField(redTurned, sums);
        largestArea = std::max(largestArea, area);
        if (area >= areaNeeded) transitions.push_back({times[f], int(f + 1), area, false});
        if (redArea >= areaNeeded) transitions.push_back({times[f], int(f + 1), redArea, true});
    }

    // More than three flashes (pairs of turns) within a second, or any red flash.
    std::map<std::string, std::string> failing;
    std::deque<const Transition*> window;
    std::deque<const Transition*> redWindow;
    for (const Transition& t : transitions) {
        if (t.red) {
            redWindow.push_back(&t);
            while (t.seconds - redWindow.front()->seconds >= kWindowSeconds) redWindow.pop_front();
            if (redWindow.size() >= 2) {
                failing.emplace(sceneOf(scenes, t.frame),
                                "a red flash at " + std::to_string(t.seconds) + " s");
            }
            continue;
        }
        window.push_back(&t);
        while (t.seconds - window.front()->seconds >= kWindowSeconds) window.pop_front();
        if (static_cast<int>(window.size()) / 2 > kMostFlashes) {
            failing.emplace(sceneOf(scenes, t.frame), std::to_string(window.size() / 2) +
                                                          " flashes within a second at " +
                                                          std::to_string(t.seconds) + " s");
        }
    }
    for (const auto& [scene, why] : failing) std::printf("%s: %s\n", scene.c_str(), why.c_str());
    std::printf("most pixels turning at once in a 10 degree field: %ld of %d\n", largestArea,
                kFieldWidth * kFieldHeight);
    return failing.empty() ? 0 : 3;
}

#include "runner/run_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "backends/screenshot/png.h"
#include "services/key_script.h"

namespace {

constexpr int kExitFileFault = 1;
constexpr int kExitBadInput = 2;

std::string frameFileName(const std::string& directory, int frameNumber) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", frameNumber);
    return (std::filesystem::path(directory) / name).string();
}

// A frame's name in the frames folder: six digits and ".png".
bool isFrameName(std::string_view name) {
    if (name.size() != 10 || !name.ends_with(".png")) return false;
    for (const char c : name.substr(0, 6)) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The absolute name of `path` with its existing part's symlinks resolved.
std::string resolvedName(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored)
        .string();
}

}  // namespace

int RunOutputs::prepare(const CommandLine& options, std::string& error) {
    abandon();
    screenshot_ = options.screenshot;
    record_ = options.recordPath;
    framesDir_ = options.framesDir;

    // Every output file is checked as it would be written, each named with its option.
    struct Output {
        std::string_view option;
        OutputTarget target;
    };
    std::vector<Output> outputs;
    const std::pair<std::string_view, const std::optional<std::string>*> named[] = {
        {"--trace", &options.tracePath},
        {"--screenshot", &options.screenshot},
        {"--record", &options.recordPath},
    };
    for (const auto& [option, path] : named) {
        if (!*path) continue;
        Output output{option, {}};
        if (std::string problem = checkOutputTarget(**path, output.target); !problem.empty()) {
            error = std::string(option) + ": " + problem;
            return kExitFileFault;
        }
        outputs.push_back(std::move(output));
    }
    std::string framesName;
    if (framesDir_) {
        struct stat info {};
        int why = 0;
        if (::stat(framesDir_->c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) why = ENOTDIR;
        } else if (errno != ENOENT) {
            why = errno;
        }
        if (why != 0) {
            error = "--frames: cannot write " + *framesDir_ + ": " + std::strerror(why);
            return kExitFileFault;
        }
        framesName = resolvedName(*framesDir_);
    }

    // Two outputs into one file would corrupt both; an output into the played recording
    // would destroy it.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (sameOutputFile(outputs[i].target, outputs[j].target)) {
                error = std::string(outputs[i].option) + " and " + std::string(outputs[j].option) +
                        " name the same file " + outputs[j].target.path;
                return kExitBadInput;
            }
        }
        const OutputTarget& target = outputs[i].target;
        if (framesDir_) {
            const std::string folder = std::filesystem::path(target.file).parent_path().string();
            const std::string name = std::filesystem::path(target.file).filename().string();
            if (target.file == framesName || (folder == framesName && isFrameName(name))) {
                error = std::string(outputs[i].option) + " and --frames name the same file " +
                        target.path;
                return kExitBadInput;
            }
        }
        if (options.playPath && outputIsFile(target, *options.playPath)) {
            error = std::string(outputs[i].option) + " names the recording that --play reads, " +
                    target.path;
            return kExitBadInput;
        }
    }

    if (framesDir_) {
        std::error_code fault;
        madeFramesDir_ = std::filesystem::create_directories(*framesDir_, fault);
        if (fault) {
            error = "--frames: cannot write " + *framesDir_ + ": " + fault.message();
            return kExitFileFault;
        }
        OutputTarget firstFrame;
        if (std::string problem = checkOutputTarget(frameFileName(*framesDir_, 1), firstFrame);
            !problem.empty()) {
            error = "--frames: " + problem;
            abandon();
            return kExitFileFault;
        }
    }
    if (options.tracePath) {
        if (std::string problem = trace_.open(*options.tracePath); !problem.empty()) {
            error = "--trace: " + problem;
            abandon();
            return kExitFileFault;
        }
    }
    return 0;
}

void RunOutputs::attach(Console& console, HeadlessBackend* headless) {
    began_ = true;
    if (trace_.isOpen()) {
        console.setTraceSink([this](std::string_view line) {
            trace_.write(line);
            trace_.write("\n");
        });
    }
    if (headless != nullptr && framesDir_) {
        headless->onPresent = [this, &console](int frameNumber, const Framebuffer& screen,
                                               int background) {
            if (!frameError_.empty()) return;
            frameError_ =
                writeScreenPng(frameFileName(*framesDir_, frameNumber), screen, background);
            if (!frameError_.empty()) {
                console.stop();
                return;
            }
            console.trace("frame " + std::to_string(frameNumber));
        };
    }
}

std::vector<std::string> RunOutputs::finish(const Console& console) {
    std::vector<std::string> errors;
    if (!frameError_.empty()) errors.push_back(frameError_);
    if (screenshot_) {
        std::string problem = writeScreenPng(*screenshot_, console.screen(), console.background());
        if (!problem.empty()) errors.push_back(std::move(problem));
    }
    if (record_) {
        std::string problem =
            writeFileAtomically(*record_, formatRecording(console.recordedKeys()));
        if (!problem.empty()) errors.push_back(std::move(problem));
    }
    if (trace_.isOpen()) {
        if (std::string problem = trace_.commit(); !problem.empty()) {
            errors.push_back(std::move(problem));
        }
    }
    return errors;
}

void RunOutputs::abandon() {
    trace_.abandon();
    if (madeFramesDir_ && !began_) {
        std::error_code ignored;
        std::filesystem::remove(*framesDir_, ignored);
        madeFramesDir_ = false;
    }
}

#include "runner/run_outputs.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <system_error>

#include "backends/screenshot/png.h"
#include "platform/stop_request.h"
#include "services/key_script.h"

namespace {

// How long the window handles its events in one round while an output waits for its reader.
constexpr double kPumpRoundSeconds = 0.02;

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

// True when the file `path` would be one of the frames written into `framesName` (resolved),
// or the folder itself.
bool amongFrames(const std::string& path, const std::string& framesName) {
    const std::filesystem::path file = resolvedName(path);
    return file == framesName ||
           (file.parent_path() == framesName && isFrameName(file.filename().string()));
}

// An output's failure: one that gave up on its reader because a signal stopped the run ends
// the program as the signal does.
Failure outputFailure(std::string message, bool stopped) {
    const int code =
        stopped && stopRequest() != 0 ? exitStatusOfSignal(stopRequest()) : kExitFileOrDisplay;
    return {code, std::move(message)};
}

// The window's pump for a wait for the reader of the output `option`: its first round, which
// comes only when the reader is not there or not reading, tells `say` that the output waits.
std::function<bool()> pumpSayingItWaits(const std::function<bool()>& pump, std::string_view option,
                                        const std::string& path,
                                        const std::function<void(const std::string&)>& say) {
    if (!pump || !say) return pump;
    auto said = std::make_shared<bool>(false);
    return [pump, said, say,
            line = std::string(option) + ": waiting for the reader of " + path +
                   " (closing the window or a signal ends the wait)"] {
        if (!*said) say(line);
        *said = true;
        return pump();
    };
}

// Writes `bytes` as the whole output `path` (`option` names it).
Failure writeOutput(std::string_view option, const std::string& path, std::string_view bytes,
                    const std::function<bool()>& pump,
                    const std::function<void(const std::string&)>& sayWaiting) {
    AtomicFile file;
    file.setWaitPump(pumpSayingItWaits(pump, option, path, sayWaiting));
    std::string problem = file.open(path);
    if (problem.empty()) {
        file.write(bytes);
        problem = file.commit();
    }
    if (problem.empty()) return {};
    return outputFailure(std::move(problem), file.stopped());
}

// The recordings the run reads, each with its option.
std::vector<std::pair<std::string_view, std::string>> recordingsRead(const CommandLine& options) {
    std::vector<std::pair<std::string_view, std::string>> read;
    if (options.playPath) read.emplace_back("--play", *options.playPath);
    if (options.continuePath) read.emplace_back("--continue", *options.continuePath);
    return read;
}

}  // namespace

Failure RunOutputs::prepare(const CommandLine& options) {
    abandon();
    notes_.clear();
    screenshot_ = options.screenshot;
    record_ = options.recordPath;
    tracePath_ = options.tracePath;
    framesDir_ = options.framesDir;
    captions_ = options.captionsPath;
    frameTimes_ = options.frameTimesPath;
    frameTimesText_.clear();
    const std::pair<std::string_view, const std::optional<std::string>*> named[] = {
        {"--trace", &options.tracePath},
        {"--screenshot", &options.screenshot},
        {"--record", &options.recordPath},
        {"--captions", &options.captionsPath},
        {"--frame-times", &options.frameTimesPath},
    };

    // Frames into a file another output writes, or into the played recording, would destroy
    // it; said as the clash it is, before any folder is looked at.
    if (framesDir_) {
        const std::string framesName = resolvedName(*framesDir_);
        for (const auto& [option, path] : named) {
            if (*path && amongFrames(**path, framesName)) {
                return {kExitBadInput,
                        std::string(option) + " and --frames name the same file " + **path};
            }
        }
        for (const auto& [option, path] : recordingsRead(options)) {
            if (amongFrames(path, framesName)) {
                return {kExitBadInput, "--frames names the recording that " + std::string(option) +
                                           " reads, " + path};
            }
        }
    }

    // Every output file is checked as it would be written, each named with its option.
    struct Output {
        std::string_view option;
        OutputTarget target;
    };
    std::vector<Output> outputs;
    for (const auto& [option, path] : named) {
        if (!*path) continue;
        Output output{option, {}};
        if (std::string problem = checkOutputTarget(**path, output.target); !problem.empty()) {
            return {kExitFileOrDisplay, std::string(option) + ": " + problem};
        }
        outputs.push_back(std::move(output));
    }
    if (framesDir_) {
        struct stat info {};
        int why = 0;
        if (::stat(framesDir_->c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) why = ENOTDIR;
        } else if (errno != ENOENT) {
            why = errno;
        }
        if (why != 0) {
            return {kExitFileOrDisplay,
                    "--frames: cannot write " + *framesDir_ + ": " + std::strerror(why)};
        }
    }

    // Two outputs into one file would corrupt both; an output into the played recording
    // would destroy it.
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        for (std::size_t j = i + 1; j < outputs.size(); ++j) {
            if (sameOutputFile(outputs[i].target, outputs[j].target)) {
                return {kExitBadInput, std::string(outputs[i].option) + " and " +
                                           std::string(outputs[j].option) + " name the same file " +
                                           outputs[j].target.path};
            }
        }
        const OutputTarget& target = outputs[i].target;
        for (const auto& [option, path] : recordingsRead(options)) {
            if (outputIsFile(target, path)) {
                return {kExitBadInput, std::string(outputs[i].option) +
                                           " names the recording that " + std::string(option) +
                                           " reads, " + target.path};
            }
        }
    }
    for (const Output& output : outputs) {
        if (!output.target.writeThrough) removeStaleTemporaries(output.target.file);
        if (output.target.inPlace) {
            notes_.push_back(std::string(output.option) + ": " + output.target.path +
                             " cannot be replaced (" + output.target.inPlaceWhy +
                             "); it is emptied and written in place");
        }
    }

    if (framesDir_) {
        std::error_code fault;
        madeFramesDir_ = std::filesystem::create_directories(*framesDir_, fault);
        if (fault) {
            return {kExitFileOrDisplay,
                    "--frames: cannot write " + *framesDir_ + ": " + fault.message()};
        }
        OutputTarget firstFrame;
        if (std::string problem = checkOutputTarget(frameFileName(*framesDir_, 1), firstFrame);
            !problem.empty()) {
            abandon();
            return {kExitFileOrDisplay, "--frames: " + problem};
        }
        removeStaleTemporaries(firstFrame.file);
    }
    return {};
}

Failure RunOutputs::openTrace(Backend* window, std::function<void(const std::string&)> say) {
    if (window != nullptr) {
        pump_ = [window] {
            KeyQueue ignored;
            return window->waitUntil(window->nowSeconds() + kPumpRoundSeconds, ignored);
        };
        sayWaiting_ = std::move(say);
    }
    if (!tracePath_) return {};
    // Said only while it opens: a reader that lags later is waited for without a word.
    trace_.setWaitPump(pumpSayingItWaits(pump_, "--trace", *tracePath_, sayWaiting_));
    if (std::string problem = trace_.open(*tracePath_); !problem.empty()) {
        const bool stopped = trace_.stopped();
        abandon();
        return outputFailure("--trace: " + problem, stopped);
    }
    trace_.setWaitPump(pump_);
    return {};
}

void RunOutputs::attach(Console& console, HeadlessBackend* headless) {
    began_ = true;
    if (trace_.isOpen()) {
        console.setTraceSink([this, &console](std::string_view line) {
            // A trace that cannot be written ends the run now, not after hours of play.
            if (!trace_.write(line) || !trace_.write("\n")) console.stop();
        });
    }
    if (headless != nullptr && (framesDir_ || frameTimes_)) {
        headless->onPresent = [this, &console, headless](int frameNumber, const Framebuffer& screen,
                                                         int background) {
            if (frameTimes_) {
                char line[48];
                std::snprintf(line, sizeof line, "%d %.6f\n", frameNumber, headless->nowSeconds());
                frameTimesText_ += line;
            }
            if (!framesDir_ || !frameError_.empty()) return;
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

std::vector<Failure> RunOutputs::finish(Console& console, Narration* narration) {
    std::vector<Failure> failures;
    if (captions_ && narration != nullptr) {
        narration->finish(console.nowSeconds());
        if (Failure failure = writeOutput("--captions", *captions_, formatWebVtt(narration->cues()),
                                          pump_, sayWaiting_)) {
            failures.push_back(std::move(failure));
        }
    }
    if (frameTimes_) {
        if (Failure failure =
                writeOutput("--frame-times", *frameTimes_, frameTimesText_, pump_, sayWaiting_)) {
            failures.push_back(std::move(failure));
        }
    }
    if (!frameError_.empty()) failures.push_back({kExitFileOrDisplay, frameError_});
    if (screenshot_) {
        std::string error;
        const std::optional<std::string> png =
            encodeScreenPng(console.screen(), console.background(), error);
        if (!png) {
            failures.push_back({kExitFileOrDisplay, "cannot write " + *screenshot_ + ": " + error});
        } else if (Failure failure =
                       writeOutput("--screenshot", *screenshot_, *png, pump_, sayWaiting_)) {
            failures.push_back(std::move(failure));
        }
    }
    if (record_) {
        if (Failure failure = writeOutput("--record", *record_,
                                          formatRecording(console.recordedKeys(), language_), pump_,
                                          sayWaiting_)) {
            failures.push_back(std::move(failure));
        }
    }
    if (trace_.isOpen()) {
        if (std::string problem = trace_.commit(); !problem.empty()) {
            failures.push_back(outputFailure(std::move(problem), trace_.stopped()));
        }
    }
    return failures;
}

void RunOutputs::abandon() {
    trace_.abandon();
    if (madeFramesDir_ && !began_) {
        std::error_code ignored;
        std::filesystem::remove(*framesDir_, ignored);
        madeFramesDir_ = false;
    }
}

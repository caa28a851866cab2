#include "runner/run_program.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "runner/command_line.h"
#include "services/backends/headless/headless_backend.h"
#include "services/backends/window_backend.h"
#include "services/key_script.h"
#include "services/screenshot/png.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFileOrDisplay = 1;
constexpr int kExitBadInput = 2;

std::string cannotWrite(const std::string& path, const std::string& reason) {
    return "cannot write " + path + ": " + reason;
}

// The trace file, written beside its final name while the program runs.
struct TraceFile {
    std::string path;
    std::string temporary;
    std::FILE* file = nullptr;
    bool failed = false;
    std::string reason;
};

// Creates "<path>.tmp" and removes it again: "" if the file could be written, else why not.
std::string probeWritable(const std::string& path) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return cannotWrite(path, std::strerror(errno));
    std::fclose(file);
    std::remove(temporary.c_str());
    return {};
}

// Writes `text` to "<path>.tmp" and renames it; "" or a message naming the file.
std::string writeWhole(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) return cannotWrite(path, std::strerror(errno));
    std::string reason;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size())
        reason = std::strerror(errno);
    if (std::fflush(file) != 0 && reason.empty()) reason = std::strerror(errno);
    if (std::fclose(file) != 0 && reason.empty()) reason = std::strerror(errno);
    if (reason.empty() && std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    if (reason.empty()) return {};
    std::remove(temporary.c_str());
    return cannotWrite(path, reason);
}

// Closes the trace and gives it its name; "" or a message naming the file.
std::string finishTrace(TraceFile& trace) {
    if (trace.file == nullptr) return {};
    std::string reason = trace.failed ? trace.reason : std::string();
    if (std::fflush(trace.file) != 0 && reason.empty()) reason = std::strerror(errno);
    if (std::fclose(trace.file) != 0 && reason.empty()) reason = std::strerror(errno);
    trace.file = nullptr;
    if (reason.empty() && std::rename(trace.temporary.c_str(), trace.path.c_str()) != 0) {
        reason = std::strerror(errno);
    }
    if (reason.empty()) return {};
    std::remove(trace.temporary.c_str());
    return cannotWrite(trace.path, reason);
}

// Drops an unfinished trace without leaving anything behind.
void abandonTrace(TraceFile& trace) {
    if (trace.file == nullptr) return;
    std::fclose(trace.file);
    trace.file = nullptr;
    std::remove(trace.temporary.c_str());
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    return text.str();
}

std::string frameFileName(const std::string& directory, int frameNumber) {
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", frameNumber);
    return (std::filesystem::path(directory) / name).string();
}

}  // namespace

int runProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& program, double pollIntervalSeconds,
               const WindowIcon& icon) {
    const std::string name(info.name);
    auto complain = [&name](const std::string& message) {
        std::cerr << name << ": " << message << "\n";
    };

    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const CommandLineParse parsed = parseCommandLine(args);
    if (!parsed.commandLine) {
        complain(parsed.error + "; try \"" + name + " --help\"");
        return kExitBadInput;
    }
    const CommandLine& options = *parsed.commandLine;
    if (options.help || options.version) {
        std::cout << (options.help ? helpText(info) : versionText(info));
        return kExitDone;
    }

    ConsoleSettings settings;
    if (options.playPath) {
        std::string error;
        const std::optional<std::string> text = readWholeFile(*options.playPath, error);
        if (!text) {
            complain(error);
            return kExitFileOrDisplay;
        }
        KeyScriptParse recording = parseRecording(*text);
        if (!recording.script) {
            complain(*options.playPath + ": " + recording.error);
            return kExitBadInput;
        }
        settings.script = std::move(recording.script);
    } else if (options.headless) {
        KeyScriptParse keys = parseKeyText(options.keys.value_or(""));
        if (!keys.script) {
            complain("--keys: " + keys.error);
            return kExitBadInput;
        }
        settings.script = std::move(keys.script);
    }
    settings.headless = options.headless;
    settings.settlePolls = options.settlePolls;
    settings.pollIntervalSeconds = pollIntervalSeconds;
    settings.recordKeys = options.recordPath.has_value();

    // Every output must be writable before the run, so a long session is never lost at the end.
    for (const std::optional<std::string>* path : {&options.screenshot, &options.recordPath}) {
        if (!*path) continue;
        if (std::string error = probeWritable(**path); !error.empty()) {
            complain(error);
            return kExitFileOrDisplay;
        }
    }
    bool createdFramesDir = false;
    if (options.framesDir) {
        std::error_code fault;
        createdFramesDir = std::filesystem::create_directories(*options.framesDir, fault);
        if (fault || !std::filesystem::is_directory(*options.framesDir)) {
            complain(cannotWrite(*options.framesDir,
                                 fault ? fault.message() : std::string("not a directory")));
            return kExitFileOrDisplay;
        }
    }
    auto removeEmptyFramesDir = [&] {
        std::error_code ignored;
        if (createdFramesDir) std::filesystem::remove(*options.framesDir, ignored);
    };
    TraceFile trace;
    if (options.tracePath) {
        trace.path = *options.tracePath;
        trace.temporary = trace.path + ".tmp";
        trace.file = std::fopen(trace.temporary.c_str(), "wb");
        if (trace.file == nullptr) {
            complain(cannotWrite(trace.path, std::strerror(errno)));
            removeEmptyFramesDir();
            return kExitFileOrDisplay;
        }
    }

    std::unique_ptr<Backend> backend;
    HeadlessBackend* headless = nullptr;
    if (options.headless) {
        auto owned = std::make_unique<HeadlessBackend>();
        headless = owned.get();
        backend = std::move(owned);
    } else {
        std::string error;
        WindowOptions window;
        window.programName = name;
        window.title = info.title.empty() ? name : std::string(info.title);
        window.scale = options.scale;
        window.fullscreen = options.fullscreen;
        window.mute = options.mute;
        window.icon = icon;
        backend = openWindowBackend(window, error);
        if (!backend) {
            complain(error);
            abandonTrace(trace);
            return kExitFileOrDisplay;
        }
    }

    Console console(*backend, settings);
    if (trace.file != nullptr) {
        console.setTraceSink([&trace](std::string_view line) {
            if (trace.failed) return;
            if (std::fwrite(line.data(), 1, line.size(), trace.file) != line.size() ||
                std::fputc('\n', trace.file) == EOF) {
                trace.failed = true;
                trace.reason = std::strerror(errno);
            }
        });
    }
    std::string frameError;
    if (headless != nullptr && options.framesDir) {
        headless->onPresent = [&](int frameNumber, const Framebuffer& screen, int background) {
            if (!frameError.empty()) return;
            frameError =
                writeScreenPng(frameFileName(*options.framesDir, frameNumber), screen, background);
            if (!frameError.empty()) {
                console.stop();
                return;
            }
            console.trace("frame " + std::to_string(frameNumber));
        };
    }

    program(console);

    std::vector<std::string> errors;
    if (!frameError.empty()) errors.push_back(frameError);
    if (options.headless && options.screenshot) {
        std::string error =
            writeScreenPng(*options.screenshot, console.screen(), console.background());
        if (!error.empty()) errors.push_back(std::move(error));
    }
    if (options.recordPath) {
        std::string error =
            writeWhole(*options.recordPath, formatRecording(console.recordedKeys()));
        if (!error.empty()) errors.push_back(std::move(error));
    }
    if (std::string error = finishTrace(trace); !error.empty()) errors.push_back(std::move(error));
    for (const std::string& error : errors) complain(error);
    return errors.empty() ? kExitDone : kExitFileOrDisplay;
}

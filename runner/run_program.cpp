#include "runner/run_program.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/window/window_backend.h"
#include "runner/command_line.h"
#include "runner/program_start.h"
#include "runner/recording_file.h"
#include "runner/run_outputs.h"
#include "runner/settings.h"
#include "runner/stop_signals.h"
#include "runner/window_icon.h"
#include "services/key_script.h"
#include "services/stop_request.h"

namespace {

constexpr int kExitDone = 0;
constexpr int kExitFileOrDisplay = 1;
constexpr int kExitBadInput = 2;

// Messages to the user, one line each, after the program's name.
struct Messages {
    std::string programName;
    void say(const std::string& message) const {
        // stdio, not iostreams, which would double the size of the browser build.
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), message.c_str());
    }
};

CommandLineParse readCommandLine(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    return parseCommandLine(args);
}

// The keys the run plays: a recording (--play) or a key text (--keys, headless). Returns 0,
// or the exit code after saying what is wrong.
int loadKeys(const CommandLine& options, ConsoleSettings& settings, const Messages& messages) {
    if (options.playPath) {
        KeyScript script;
        std::string error;
        if (const int code = readRecordingFile(*options.playPath, script, error); code != 0) {
            messages.say(error);
            return code;
        }
        settings.script = std::move(script);
    } else if (options.headless) {
        KeyScriptParse keys = parseKeyText(options.keys.value_or(""));
        if (!keys.script) {
            messages.say("--keys: " + keys.error);
            return kExitBadInput;
        }
        settings.script = std::move(keys.script);
    }
    return kExitDone;
}

ConsoleSettings consoleSettingsFor(const CommandLine& options, double pollIntervalSeconds) {
    ConsoleSettings settings;
    settings.headless = options.headless;
    settings.settlePolls = options.settlePolls;
    settings.pollIntervalSeconds = pollIntervalSeconds;
    settings.recordKeys = options.recordPath.has_value();
    return settings;
}

// The headless console or the window; nothing, after saying why, when no window opens.
// `running` is the console once the run has begun, for the window's questions about it.
std::unique_ptr<Backend> openBackend(const CommandLine& options, const ProgramInfo& info,
                                     const Messages& messages, HeadlessBackend*& headless,
                                     const Console* const& running) {
    if (options.headless) {
        auto owned = std::make_unique<HeadlessBackend>();
        headless = owned.get();
        return owned;
    }
    WindowOptions window;
    window.programName = messages.programName;
    window.title = info.title.empty() ? messages.programName : std::string(info.title);
    window.scale = options.scale;
    window.state.fullscreen = options.fullscreen;
    window.state.mute = options.mute;
    if (info.iconScene != nullptr) {
        constexpr int kWindowIconPx = 64;
        window.icon = windowIconOf(info.iconScene, info.iconArea, kWindowIconPx);
    }
    if (options.playPath) {
        // Before the run begins, the whole recording is still to play.
        window.replaying = [&running] { return running == nullptr || running->scriptPending(); };
    }
    if (options.recordPath) {
        window.recordingSoFar = [&running] {
            return running != nullptr ? formatRecording(running->recordedKeys()) : std::string();
        };
    }
    useSettingsFile(window, options, messages.programName);
    closeOwnConsole();
    std::string error;
    std::unique_ptr<Backend> opened = openWindowBackend(window, error);
    if (!opened) messages.say(error);
    return opened;
}

// The exit code of a run that ended: 1 when an output or the display failed, else the
// signal's code when one ended it, else 0.
int exitCodeOfRun(const std::vector<std::string>& outputErrors, const Backend& backend,
                  const Messages& messages) {
    bool failed = !outputErrors.empty();
    if (const std::string fault = backend.failure(); !fault.empty()) {
        messages.say(fault);
        failed = true;
    }
    for (const std::string& error : outputErrors) messages.say(error);
    if (failed) return kExitFileOrDisplay;
    if (const int signalNumber = stopRequest(); signalNumber != 0) {
        return exitStatusOfSignal(signalNumber);
    }
    return kExitDone;
}

}  // namespace

int runProgram(int argc, char** argv, const ProgramInfo& info,
               const std::function<void(Console&)>& program) {
    const Messages messages{std::string(info.name)};
    const std::vector<std::string> arguments = startProgram(argc, argv);
    const CommandLineParse parsed = readCommandLine(arguments);
    if (!parsed.commandLine) {
        messages.say(parsed.error + "; try \"" + messages.programName + " --help\"");
        return kExitBadInput;
    }
    const CommandLine& options = *parsed.commandLine;
    if (options.help || options.version) {
        std::fputs((options.help ? helpText(info) : versionText(info)).c_str(), stdout);
        return kExitDone;
    }

    // From here on a signal ends the run in order, with its outputs written.
    const StopSignals signals;
    ConsoleSettings settings = consoleSettingsFor(options, info.idlePassSeconds);
    if (const int code = loadKeys(options, settings, messages); code != kExitDone) {
        return stopRequest() != 0 ? exitStatusOfSignal(stopRequest()) : code;
    }
    // Every output is checked before the run, so a long session is never lost at its end.
    RunOutputs outputs;
    std::string error;
    if (const int code = outputs.prepare(options, error); code != kExitDone) {
        if (stopRequest() != 0) return exitStatusOfSignal(stopRequest());
        messages.say(error);
        return code;
    }
    HeadlessBackend* headless = nullptr;
    const Console* running = nullptr;
    const std::unique_ptr<Backend> backend =
        openBackend(options, info, messages, headless, running);
    if (!backend) return kExitFileOrDisplay;

    Console console(*backend, std::move(settings));
    running = &console;
    outputs.attach(console, headless);
    program(console);
    return exitCodeOfRun(outputs.finish(console), *backend, messages);
}

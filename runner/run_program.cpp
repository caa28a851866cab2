#include "runner/run_program.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "backends/window/saves_folder.h"
#include "backends/window/window_backend.h"
#include "platform/pictures_folder.h"
#include "platform/program_start.h"
#include "platform/settings_folder.h"
#include "platform/speech.h"
#include "platform/stop_request.h"
#include "platform/stop_signals.h"
#include "runner/command_line.h"
#include "runner/outcome.h"
#include "runner/recording_file.h"
#include "runner/run_outputs.h"
#include "runner/save_file.h"
#include "runner/save_session.h"
#include "runner/settings.h"
#include "runner/window_icon.h"
#include "services/key_script.h"
#include "services/language.h"

namespace {

// Messages to the user, one line each, after the program's name.
struct Messages {
    std::string programName;
    void say(const std::string& message) const {
        // stdio, not iostreams, which would double the size of the browser build.
        std::fprintf(stderr, "%s: %s\n", programName.c_str(), message.c_str());
    }
    // Says why, if there is something to say, and gives the failure's exit code.
    int fail(const Failure& failure) const {
        if (!failure.message.empty()) say(failure.message);
        return failure.exitCode;
    }
};

Result<CommandLine> readCommandLine(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> args(arguments.begin(), arguments.end());
    return parseCommandLine(args);
}

// The keys the run plays: a recording (--play) or a key text (--keys, headless); a recording's
// language too, German when it names none.
Failure loadKeys(const CommandLine& options, ConsoleSettings& settings,
                 std::optional<Language>& recorded) {
    if (options.playPath) {
        Result<PlayedRecording> played = readRecordingFile(*options.playPath);
        if (!played) return played.failure();
        settings.script = std::move(played->script);
        recorded = played->language.value_or(Language::German);
    } else if (options.headless) {
        KeyScriptParse keys = parseKeyText(options.keys.value_or(""));
        if (!keys.script) return {kExitBadInput, "--keys: " + keys.error};
        settings.script = std::move(keys.script);
    }
    return {};
}

// --continue FILE [--at POLL]: the replay that starts the run, FILE's keys up to the poll it
// goes on from and then those of --keys or --play (now in `settings`) after that poll.
// FILE's language is the run's, as a recording played decides its own.
Result<ReplayPlan> continuePlan(const CommandLine& options, const ProgramInfo& info,
                                ConsoleSettings& settings, std::optional<Language>& recorded) {
    const std::string& path = *options.continuePath;
    RecordingHead head;
    Result<PlayedRecording> read =
        readRecordingFile(path, [&head](std::string_view piece) { head.feed(piece); });
    if (!read) return read.failure();
    recorded = read->language.value_or(Language::German);
    Result<ContinuePoint> point =
        continuePointOf(std::move(read->script), head.comments(), info.name, MORVAX_VERSION);
    if (!point) return Failure{point.failure().exitCode, path + ": " + point.failure().message};
    const std::int64_t poll = options.atPoll.value_or(point->endPoll);
    if (poll > point->endPoll) {
        return Failure{kExitBadInput, "--at " + std::to_string(poll) + " is beyond the end of " +
                                          path + " (poll " + std::to_string(point->endPoll) + ")"};
    }
    ReplayPlan plan;
    plan.script = joined(point->script, settings.script.value_or(KeyScript()), poll);
    plan.untilPoll = poll;
    plan.doneTrace = "load " + std::to_string(poll);
    settings.script.reset();
    return plan;
}

ConsoleSettings consoleSettingsFor(const CommandLine& options, double pollIntervalSeconds) {
    ConsoleSettings settings;
    settings.headless = options.headless;
    settings.settlePolls = options.settlePolls;
    settings.pollIntervalSeconds = pollIntervalSeconds;
    settings.recordKeys = options.recordPath.has_value();
    return settings;
}

// The run's language: a recording's own; else --language; else what the settings file says.
// A recording made in another language than the one asked for says so in one line.
Language languageOfRun(const CommandLine& options, std::optional<Language> fromSettings,
                       std::optional<Language> recorded, const Messages& messages) {
    const std::optional<Language> asked = options.language ? options.language : fromSettings;
    if (!recorded) return asked.value_or(Language::German);
    if (asked && *asked != *recorded) {
        const std::string name(languageName(*recorded));
        const std::string& path = options.continuePath ? *options.continuePath : *options.playPath;
        messages.say(path + " was recorded in " + name + ", so it plays in " + name);
    }
    return *recorded;
}

// The window's save keys, working on the run's saves once it has begun. The start says when
// the last game was kept and how it goes on, but never goes on by itself.
void offerSaves(WindowOptions& window, SaveSession* const& session,
                const std::string& programName) {
    WindowSaves& saves = window.saves;
    saves.folder = userSavesFolder();
    saves.saveText = [&session] { return session->saveText(); };
    saves.saved = [&session] { session->saved(); };
    saves.check = [&session](std::string_view text) {
        const Result<ContinuePoint> point = session->check(text);
        return point ? std::string() : point.failure().message;
    };
    saves.load = [&session](std::string_view text) {
        if (Result<ContinuePoint> point = session->check(text)) session->load(std::move(*point));
    };
    saves.beginRewind = [&session] { return session->beginRewind(); };
    saves.stepBack = [&session](int& background) { return session->stepBack(background); };
    saves.resumeRewind = [&session] { session->resumeRewind(); };
    if (window.startMessage.empty() && !saves.folder.empty() &&
        automaticSave(saves.folder, programName)) {
        window.startMessage = "the last game goes on with F4 (or --continue)";
    }
}

// Ending the window (closing it, a signal) keeps the game as the automatic save, unless the
// settings say autosave = off; a program that ended by itself has nothing to go on with.
void keepAutomaticSave(const WindowOptions& window, const Console& console,
                       const SaveSession& session, const Messages& messages) {
    if (!window.saves.any() || !window.autosave || window.saves.folder.empty()) return;
    if (!console.stopped() || console.recordedKeys().empty()) return;
    const SaveWritten written =
        writeSave(window.saves.folder, messages.programName, SaveKind::Automatic,
                  session.saveText(), localTimeOf(std::time(nullptr)));
    // Kept without a word: the next start says so in its title.
    if (!written.problem.empty()) messages.say("the game could not be kept: " + written.problem);
}

// The headless console or the window; a failure when no window opens. Decides the run's
// `language` (headless, no settings file is read). `running` is the console once the run has
// begun, for the window's questions about it.
Result<std::unique_ptr<Backend>> openBackend(const CommandLine& options, const ProgramInfo& info,
                                             const Messages& messages,
                                             std::optional<Language> recorded, Language& language,
                                             AccessSettings& access, HeadlessBackend*& headless,
                                             const Console* const& running,
                                             SaveSession* const& session, WindowOptions& window) {
    if (options.headless) {
        language = languageOfRun(options, std::nullopt, recorded, messages);
        auto owned = std::make_unique<HeadlessBackend>();
        headless = owned.get();
        return std::unique_ptr<Backend>(std::move(owned));
    }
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
    const std::optional<Language> fromSettings =
        useSettingsFile(window, options, messages.programName, &access);
    // At a lower speed the whole clock is slower, the held keys' typematic pace too (the
    // window's input paces them).
    window.speedPercent = options.speedPercent.value_or(access.speedPercent);
    window.showCaptions = options.showCaptions || access.captions;
    window.walkKeys.assign(info.walkKeys.begin(), info.walkKeys.end());
    if (options.walkToggle.value_or(access.walkToggle)) {
        window.keyboard.repeat.toggleKeys = window.walkKeys;
    }
    language = languageOfRun(options, fromSettings, recorded, messages);
    window.language = language;
    if (info.saves) offerSaves(window, session, messages.programName);
    if (options.recordPath) {
        window.recordingSoFar = [&running, language] {
            return running != nullptr ? formatRecording(running->recordedKeys(), language)
                                      : std::string();
        };
    }
    closeOwnConsole();
    std::string error;
    std::unique_ptr<Backend> opened;
    {
        // Nothing is written yet, and the display's library may wait without end in here.
        const StopEndsProgram stopEndsProgram;
        if (stopRequest() != 0) return stoppedBySignal();
        opened = openWindowBackend(window, error);
    }
    if (!opened) return Failure{kExitFileOrDisplay, error};
    return opened;
}

// The exit code of a run that ended: 1 when an output or the display failed, else the
// signal's code when one ended it (an output that gave up on its reader then is named), else 0.
int exitCodeOfRun(const std::vector<Failure>& outputFailures, const Backend& backend,
                  const Messages& messages) {
    bool failed = false;
    if (const std::string fault = backend.failure(); !fault.empty()) {
        messages.say(fault);
        failed = true;
    }
    for (const Failure& failure : outputFailures) {
        messages.fail(failure);
        failed = failed || failure.exitCode == kExitFileOrDisplay;
    }
    if (failed) return kExitFileOrDisplay;
    if (const int signalNumber = stopRequest(); signalNumber != 0) {
        return exitStatusOfSignal(signalNumber);
    }
    return kExitDone;
}

}  // namespace

int runProgram(int argc, char** argv, const ProgramInfo& info, const Program& program) {
    const Messages messages{std::string(info.name)};
    const std::vector<std::string> arguments = startProgram(argc, argv);
    const Result<CommandLine> parsed = readCommandLine(arguments);
    if (!parsed) {
        messages.say(parsed.failure().message + "; try \"" + messages.programName + " --help\"");
        return parsed.failure().exitCode;
    }
    const CommandLine& options = *parsed;
    if (options.help || options.version) {
        std::fputs((options.help ? helpText(info) : versionText(info)).c_str(), stdout);
        return kExitDone;
    }

    // From here on a signal ends the run in order, with its outputs written.
    const StopSignals signals;
    ConsoleSettings settings = consoleSettingsFor(options, info.idlePassSeconds);
    std::optional<Language> recorded;
    if (const Failure failure = loadKeys(options, settings, recorded)) {
        return messages.fail(failure);
    }
    std::optional<ReplayPlan> continued;
    if (options.continuePath) {
        Result<ReplayPlan> plan = continuePlan(options, info, settings, recorded);
        if (!plan) return messages.fail(plan.failure());
        continued = std::move(*plan);
    }
    // Every output is checked before the run, so a long session is never lost at its end.
    RunOutputs outputs;
    if (const Failure failure = outputs.prepare(options)) return messages.fail(failure);
    for (const std::string& note : outputs.notes()) messages.say(note);
    HeadlessBackend* headless = nullptr;
    const Console* running = nullptr;
    SaveSession* session = nullptr;
    WindowOptions window;
    Language language = Language::German;
    AccessSettings access;  // the settings file's [access], in a window
    // A window of a program with saves keeps every key, for its saves.
    if (!options.headless && info.saves) settings.recordKeys = true;
    Result<std::unique_ptr<Backend>> opened = openBackend(
        options, info, messages, recorded, language, access, headless, running, session, window);
    if (!opened) return messages.fail(opened.failure());
    const std::unique_ptr<Backend> backend = std::move(*opened);
    if (const Failure failure =
            outputs.openTrace(headless == nullptr ? backend.get() : nullptr,
                              [&messages](const std::string& line) { messages.say(line); })) {
        return messages.fail(failure);
    }

    // The command line decides for its run, else the settings file.
    settings.reducedFlashes = options.reducedFlashes.value_or(access.reducedFlashes);
    const bool speaking = options.speech || access.speech;
    Console console(*backend, std::move(settings));
    running = &console;
    // Texts and sounds in words, only when something asks for them.
    std::optional<Narration> narration;
    if (options.captionsPath || speaking || window.showCaptions) {
        narration.emplace();
        console.setNarration(&*narration);
    }
    Speech speech;
    if (speaking) {
        if (const std::string problem = speech.open(info.name, languageCode(language));
            !problem.empty()) {
            messages.say("speech: " + problem);
        }
    }
    if (window.showCaptions) {
        narration->onCueLonger = [&backend](const Cue& cue) { backend->narrateLonger(cue); };
    }
    if (speaking || window.showCaptions) {
        narration->onCue = [&speech, &messages, &backend, &window](const Cue& cue) {
            if (window.showCaptions) backend->narrate(cue);
            if (cue.kind != CueKind::Speech || !speech.isOpen()) return;
            // A new screen or line cuts off the last; a typed character is said after it.
            const bool interrupt = cue.text.size() > 4;
            if (const std::string problem = speech.say(cue.text, interrupt); !problem.empty()) {
                messages.say("speech: " + problem + "; the texts are no longer read aloud");
            }
        };
    }
    outputs.attach(console, headless);
    outputs.setLanguage(language);
    SaveSession saves(console, info.name, MORVAX_VERSION, language);
    session = &saves;
    if (window.saves.any()) saves.keepPictures();
    if (continued) {
        console.requestReplay(std::move(*continued));
        console.beginReplay();
    }
    program(console, language);
    // A save loaded or a rewind resumed runs the program again from its start, replayed.
    while (console.replayRequested()) {
        console.beginReplay();
        program(console, language);
    }
    keepAutomaticSave(window, console, saves, messages);
    const int exitCode = exitCodeOfRun(outputs.finish(console, narration ? &*narration : nullptr),
                                       *backend, messages);
    if (backend->deviceStuck()) {
        // Its thread is stuck in a write, and so would be the end's own flush of its buffers.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(exitCode);
    }
    return exitCode;
}

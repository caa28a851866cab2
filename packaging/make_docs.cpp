// Writes the programs' tables of options, keys and exit codes into the texts that tell them:
// the README, the manual pages and the Windows edition's README.txt. In each, a block between
// a line holding <<NAME>> and a line holding <</NAME>> is made from the table NAME ("options",
// "game keys", "pad", "window keys", "exit codes"); the rest of the file is written by hand.
// Usage: make_docs --check SOURCE_DIR   fails, naming the file and block, where one differs
//        make_docs --write SOURCE_DIR   rewrites the blocks that differ
#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "backends/window/window_controls.h"
#include "game/game_keys.h"
#include "platform/atomic_file.h"
#include "platform/stop_signals.h"
#include "runner/command_line.h"
#include "services/pad_map.h"

namespace {

enum class Format { Markdown, Roff, Text };

struct Document {
    std::string_view path;  // in the source tree
    Format format;
    const StopExitCodes& stops;            // the system the text is for
    std::vector<std::string_view> blocks;  // the tables it holds
    bool saves = true;                     // about a program with save keys
};

const std::array kDocuments{
    Document{"README.md",
             Format::Markdown,
             kSignalStopExitCodes,
             {"game keys", "pad", "window keys", "options", "exit codes"}},
    Document{"packaging/man/morvax.6.in",
             Format::Roff,
             kSignalStopExitCodes,
             {"game keys", "pad", "window keys", "options", "exit codes"}},
    Document{"packaging/man/lesen.6.in",
             Format::Roff,
             kSignalStopExitCodes,
             {"window keys", "options", "exit codes"},
             false},
    Document{"packaging/windows/README.txt.in",
             Format::Text,
             kConsoleStopExitCodes,
             {"game keys", "pad", "window keys", "options", "exit codes"}},
};

// The parts of a list "a, b, c".
std::vector<std::string_view> listed(std::string_view list) {
    std::vector<std::string_view> parts;
    while (!list.empty()) {
        const std::size_t comma = list.find(", ");
        parts.push_back(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
    }
    return parts;
}

// Text for roff: its escape, the minus signs, the letters it names, `code` in bold.
std::string roff(std::string_view text) {
    constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kNamed{{
        {"×", "\\(mu"},
        {"·", "\\(md"},
        {"…", "\\&..."},
        {"ä", "\\(:a"},
        {"\\", "\\e"},
    }};
    std::string out;
    bool bold = false;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '`') {
            out += bold ? "\\fR" : "\\fB";
            bold = !bold;
            ++i;
            continue;
        }
        if (text[i] == '-') {
            out += "\\-";
            ++i;
            continue;
        }
        bool named = false;
        for (const auto& [letter, escape] : kNamed) {
            if (text.substr(i).starts_with(letter)) {
                out += escape;
                i += letter.size();
                named = true;
                break;
            }
        }
        if (!named) out += text[i++];
    }
    if (out.starts_with('.') || out.starts_with('\'')) out.insert(0, "\\&");
    return out;
}

// A manual's sentence: capitalised, with its full stop.
std::string sentence(std::string_view about) {
    std::string text(about);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = char(text[0] - 'a' + 'A');
    return text + ".";
}

// The roff line that names an option, a key or a code in bold, each part quoted:
// ".B \"--fullscreen\"", ".BI \"--scale\" \" N\"", ".BR \"-h\" \", \" \"--help\"".
std::string roffNames(std::string_view names, std::string_view value) {
    const auto quotedPart = [](std::string_view part) { return "\"" + roff(part) + "\""; };
    if (!value.empty()) return ".BI " + quotedPart(names) + " \" " + std::string(value) + "\"\n";
    const std::vector<std::string_view> parts = listed(names);
    if (parts.size() == 1) return ".B " + quotedPart(names) + "\n";
    std::string line = ".BR";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) line += " \", \"";
        line += " " + quotedPart(parts[i]);
    }
    return line + "\n";
}

std::string markdownNames(std::string_view names, std::string_view value) {
    std::string text;
    const std::vector<std::string_view> parts = listed(names);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) text += ", ";
        text += "`" + std::string(parts[i]);
        if (i + 1 == parts.size() && !value.empty()) text += " " + std::string(value);
        text += "`";
    }
    return text;
}

std::string optionsBlock(Format format) {
    if (format == Format::Text) {
        std::string text = optionsHelpText();
        return text.substr(text.find_first_not_of('\n'));
    }
    std::string text = format == Format::Markdown ? "| Option | Meaning |\n|---|---|\n" : "";
    for (const OptionHelp& option : optionsHelp()) {
        if (format == Format::Markdown) {
            text += "| " + markdownNames(option.names, option.value) + " | " +
                    std::string(option.about) + " |\n";
        } else {
            text += ".TP\n" + roffNames(option.names, option.value) + roff(sentence(option.about)) +
                    "\n";
        }
    }
    return text;
}

// The window's keys, without the save keys for a program that has none.
std::vector<KeyHelp> windowKeys(bool saves) {
    std::vector<KeyHelp> keys;
    for (const KeyHelp& key : windowControlsHelp()) {
        if (saves || !savesKeyHelp(key)) keys.push_back(key);
    }
    return keys;
}

// "`p` / `o`" for the help's "p  o": each key of a row in code, apart by a slash.
std::string markdownKeys(std::string_view keys) {
    std::string text;
    while (!keys.empty()) {
        const std::size_t gap = keys.find("  ");
        if (!text.empty()) text += " / ";
        text += "`" + std::string(keys.substr(0, gap)) + "`";
        keys = gap == std::string_view::npos ? std::string_view() : keys.substr(gap + 2);
    }
    return text;
}

std::string keysBlock(Format format, std::span<const KeyHelp> keys, std::string_view heading) {
    std::string text = format == Format::Markdown
                           ? "| " + std::string(heading) + " | What it does |\n|---|---|\n"
                           : "";
    for (const KeyHelp& key : keys) {
        switch (format) {
            case Format::Markdown:
                text += "| " + markdownKeys(key.keys) + " | " + std::string(key.about) + " |\n";
                break;
            case Format::Roff:
                text += ".TP\n" + roffNames(key.keys, {}) + roff(sentence(key.about)) + "\n";
                break;
            case Format::Text:
                text += helpLines(key.keys, key.meaning);
                break;
        }
    }
    return text;
}

// The pad's table, a row that goes on from the one before joined to it for the manuals.
std::string padBlock(Format format) {
    if (format == Format::Text) {
        std::string text;
        for (const PadHelp& pad : kPadHelp) text += helpLines(pad.buttons, pad.meaning);
        return text;
    }
    std::vector<std::pair<std::string, std::string>> rows;
    for (const PadHelp& pad : kPadHelp) {
        if (pad.buttons.empty() && !rows.empty()) {
            rows.back().second += " " + std::string(pad.meaning);
        } else {
            rows.emplace_back(pad.buttons, pad.meaning);
        }
    }
    std::string text = format == Format::Markdown ? "| Button | What it does |\n|---|---|\n" : "";
    for (const auto& [buttons, meaning] : rows) {
        if (format == Format::Markdown) {
            text.append("| ").append(buttons).append(" | ").append(meaning).append(" |\n");
        } else {
            text += ".TP\n" + roffNames(buttons, {}) + roff(sentence(meaning)) + "\n";
        }
    }
    return text;
}

std::string exitCodesBlock(Format format, const StopExitCodes& stops) {
    if (format == Format::Text) return exitCodesHelpText(stops);
    std::string text = format == Format::Markdown ? "| Code | Meaning |\n|---|---|\n" : "";
    for (const ExitCodeHelp& code : exitCodesHelp(stops)) {
        if (format == Format::Markdown) {
            text += "| " + code.codes + " | " + code.about + " |\n";
        } else {
            text += ".TP\n" + roffNames(code.codes, {}) + roff(sentence(code.about)) + "\n";
        }
    }
    return text;
}

// A block as its document has it; a Markdown table ends with a blank line before the marker.
std::string block(std::string_view name, const Document& document) {
    std::string text;
    if (name == "options") {
        text = optionsBlock(document.format);
    } else if (name == "game keys") {
        text = keysBlock(document.format, kGameKeys, "Key");
    } else if (name == "pad") {
        text = padBlock(document.format);
    } else if (name == "window keys") {
        text = keysBlock(document.format, windowKeys(document.saves), "Key");
    } else {
        text = exitCodesBlock(document.format, document.stops);
    }
    return document.format == Format::Markdown ? text + "\n" : text;
}

struct Made {
    std::string text;                 // the file with its blocks made anew
    std::vector<std::string> broken;  // what keeps a block from being made
    std::vector<std::string> stale;   // the blocks that differed from their tables
};

// `text` with every block made from its table, the blocks in any order.
Made remade(const std::string& text, const Document& document) {
    Made made;
    struct Found {
        std::size_t inside;   // where its lines begin
        std::size_t endLine;  // where its end marker's line begins
        std::string_view name;
    };
    std::vector<Found> blocks;
    for (const std::string_view name : document.blocks) {
        const std::string begin = "<<" + std::string(name) + ">>";
        const std::string end = "<</" + std::string(name) + ">>";
        const std::size_t beginAt = text.find(begin);
        const std::size_t endAt = text.find(end);
        if (beginAt == std::string::npos || endAt == std::string::npos || endAt < beginAt ||
            text.find('\n', beginAt) > endAt) {
            made.broken.push_back("no block from a line " + begin);
            made.broken.back() += " to a line " + end;
            continue;
        }
        blocks.push_back({text.find('\n', beginAt) + 1, text.rfind('\n', endAt) + 1, name});
    }
    std::sort(blocks.begin(), blocks.end(),
              [](const Found& a, const Found& b) { return a.inside < b.inside; });
    std::size_t at = 0;
    for (const Found& found : blocks) {
        if (found.inside < at) {
            made.broken.push_back("the block " + std::string(found.name) + " is inside another");
            return made;
        }
        const std::string fresh = block(found.name, document);
        if (text.compare(found.inside, found.endLine - found.inside, fresh) != 0) {
            made.stale.push_back("the block " + std::string(found.name) + " is not its table");
        }
        made.text += text.substr(at, found.inside - at) + fresh;
        at = found.endLine;
    }
    made.text += text.substr(at);
    return made;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[1] : "";
    if (mode != "--check" && mode != "--write") {
        std::fprintf(stderr, "usage: make_docs --check|--write SOURCE_DIR\n");
        return 2;
    }
    const std::string root = argv[2];
    bool differs = false;
    for (const Document& document : kDocuments) {
        const std::string path = root + "/" + std::string(document.path);
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "make_docs: cannot read %s\n", path.c_str());
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        const Made made = remade(text.str(), document);
        const std::string name(document.path);
        for (const std::string& what : made.broken) {
            std::fprintf(stderr, "make_docs: %s: %s\n", name.c_str(), what.c_str());
        }
        if (!made.broken.empty()) return 1;
        for (const std::string& what : made.stale) {
            std::fprintf(stderr, "make_docs: %s: %s%s\n", name.c_str(), what.c_str(),
                         mode == "--write" ? ": written anew" : "");
        }
        differs = differs || !made.stale.empty();
        if (mode == "--write" && !made.stale.empty()) {
            if (const std::string error = writeFileAtomically(path, made.text); !error.empty()) {
                std::fprintf(stderr, "make_docs: %s\n", error.c_str());
                return 1;
            }
        }
    }
    if (differs && mode == "--check") {
        std::fprintf(stderr,
                     "make_docs: the options, keys and exit codes are written once, in "
                     "runner/command_line.cpp, game/game_keys.h, services/pad_map.h, "
                     "backends/window/window_controls.cpp and platform/stop_signals.h; "
                     "build/packaging/make_docs --write . "
                     "writes them into these files\n");
        return 1;
    }
    return 0;
}

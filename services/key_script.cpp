#include "services/key_script.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/codepage.h"

namespace {

constexpr char kEnter = '\r';
constexpr char kBackspace = '\x08';
constexpr char kEscape = '\x1b';
// The longest run of keys formatRecording puts on one line, so a recording stays readable.
constexpr std::size_t kKeysPerLine = 40;
// A poll count with more digits than this is no real run's.
constexpr std::size_t kMaxPollDigits = 12;
constexpr std::string_view kRecordingHeader = "# morvax key recording";

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string hexByte(std::uint8_t code) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[code >> 4] + kDigits[code & 0xF];
}

// The CP437 codes that are letters (accented Latin and Greek), written as themselves.
bool isCp437Letter(std::uint8_t code) {
    return (code >= 128 && code <= 154) || (code >= 159 && code <= 167) ||
           (code >= 224 && code <= 235) || code == 237 || code == 238;
}

struct KeysParse {
    std::vector<std::string> keys;
    std::string error;  // "position N: ..." (N counts characters from 1)
};

// The keys of a --keys text, in order.
KeysParse parseKeys(std::string_view text) {
    KeysParse result;
    std::size_t pos = 0;
    std::size_t character = 0;  // 1-based position of the character being read
    auto fail = [&](std::size_t at, const std::string& what) {
        result.keys.clear();
        result.error = "position " + std::to_string(at) + ": " + what;
        return result;
    };
    // "\xHH" at `pos` (the backslash); advances past it. -1 when malformed.
    auto hexEscape = [&](std::size_t at) -> int {
        if (at + 3 >= text.size()) return -1;
        const int high = hexDigit(text[at + 2]);
        const int low = hexDigit(text[at + 3]);
        if (text[at + 1] != 'x' || high < 0 || low < 0) return -1;
        return high * 16 + low;
    };
    while (pos < text.size()) {
        ++character;
        const char c = text[pos];
        if (c == '\\') {
            if (pos + 1 >= text.size()) return fail(character, "backslash at the end");
            const char escape = text[pos + 1];
            if (escape == 'n' || escape == 'b' || escape == 'e' || escape == '\\') {
                const char key = escape == 'n'   ? kEnter
                                 : escape == 'b' ? kBackspace
                                 : escape == 'e' ? kEscape
                                                 : '\\';
                result.keys.emplace_back(1, key);
                pos += 2;
                character += 1;
                continue;
            }
            if (escape != 'x') {
                return fail(character, "unknown escape \"\\" + std::string(1, escape) + "\"");
            }
            const int code = hexEscape(pos);
            if (code < 0) return fail(character, "\\x needs two hex digits");
            pos += 4;
            character += 3;
            if (code != 0) {
                result.keys.emplace_back(1, static_cast<char>(code));
                continue;
            }
            // A key without a character: code 0, then its scan code.
            const int scan = pos < text.size() && text[pos] == '\\' ? hexEscape(pos) : -1;
            if (scan < 0) return fail(character - 3, "\\x00 needs a scan code \\xHH after it");
            result.keys.push_back(std::string(1, '\0') + static_cast<char>(scan));
            pos += 4;
            character += 4;
            continue;
        }
        const std::size_t start = pos;
        const std::optional<char32_t> codePoint = decodeUtf8(text, pos);
        if (!codePoint) return fail(character, "invalid UTF-8");
        if (*codePoint == 0) return fail(character, "a NUL character is no key");
        const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint);
        if (!code) {
            return fail(character, "\"" + std::string(text.substr(start, pos - start)) +
                                       "\" is not in code page 437");
        }
        result.keys.emplace_back(1, static_cast<char>(*code));
    }
    return result;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// One key as a recording writes it: as in --keys, with no blanks.
std::string recordedKey(std::string_view key) {
    if (key == " ") return hexByte(' ');
    return describeKey(key);
}

}  // namespace

KeyScriptParse parseKeyText(std::string_view text) {
    KeysParse parsed = parseKeys(text);
    if (!parsed.error.empty()) return {std::nullopt, parsed.error};
    KeyScript script;
    long poll = 0;
    for (std::string& key : parsed.keys) script.keys.push_back({++poll, std::move(key)});
    return {std::move(script), {}};
}

KeyScriptParse parseRecording(std::string_view fileText) {
    KeyScript script;
    long poll = 0;
    std::size_t lineNumber = 0;
    std::size_t lineStart = 0;
    while (lineStart < fileText.size()) {
        ++lineNumber;
        std::size_t lineEnd = fileText.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = fileText.size();
        std::string_view line = fileText.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        auto fail = [&](const std::string& what) {
            return KeyScriptParse{std::nullopt, "line " + std::to_string(lineNumber) + ": " + what};
        };

        std::size_t i = 0;
        while (i < line.size() && isBlank(line[i])) ++i;
        if (i == line.size() || line[i] == '#') continue;
        if (line[i] != '+') return fail("expected \"+N KEYS\" or a # comment");
        ++i;
        const std::size_t digitsStart = i;
        long emptyPolls = 0;
        while (i < line.size() && line[i] >= '0' && line[i] <= '9') {
            if (i - digitsStart >= kMaxPollDigits) return fail("poll count too large");
            emptyPolls = emptyPolls * 10 + (line[i] - '0');
            ++i;
        }
        if (i == digitsStart) return fail("missing poll count after \"+\"");
        if (i == line.size() || !isBlank(line[i])) {
            if (i == line.size()) return fail("missing keys after \"+N\"");
            return fail("expected a blank after the poll count");
        }
        while (i < line.size() && isBlank(line[i])) ++i;
        const std::size_t keysStart = i;
        while (i < line.size() && !isBlank(line[i])) ++i;
        if (i == keysStart) return fail("missing keys after \"+N\"");
        // Whatever follows the keys after a blank is a comment.
        KeysParse keys = parseKeys(line.substr(keysStart, i - keysStart));
        if (!keys.error.empty()) return fail("keys " + keys.error);
        poll += emptyPolls;
        for (std::string& key : keys.keys) script.keys.push_back({++poll, std::move(key)});
    }
    return {std::move(script), {}};
}

std::string formatRecording(const KeyScript& script) {
    std::string out(kRecordingHeader);
    out += '\n';
    long lastPoll = 0;
    std::size_t keysOnLine = 0;
    for (const ScriptedKey& key : script.keys) {
        const long emptyPolls = key.poll > lastPoll ? key.poll - lastPoll - 1 : 0;
        if (keysOnLine == 0 || emptyPolls > 0 || keysOnLine == kKeysPerLine) {
            if (keysOnLine > 0) out += '\n';
            out += '+' + std::to_string(emptyPolls) + ' ';
            keysOnLine = 0;
        }
        out += recordedKey(key.key);
        ++keysOnLine;
        lastPoll += emptyPolls + 1;
    }
    if (keysOnLine > 0) out += '\n';
    return out;
}

std::string describeKey(std::string_view key) {
    if (key.size() == 2 && key[0] == '\0') {
        return hexByte(0) + hexByte(static_cast<std::uint8_t>(key[1]));
    }
    std::string out;
    for (const char c : key) {
        const auto code = static_cast<std::uint8_t>(c);
        if (c == kEnter) {
            out += "\\n";
        } else if (c == kBackspace) {
            out += "\\b";
        } else if (c == kEscape) {
            out += "\\e";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (code >= 0x20 && code < 0x7F) {
            out += c;
        } else if (isCp437Letter(code)) {
            out += cp437ToUtf8(std::string(1, c));
        } else {
            out += hexByte(code);
        }
    }
    return out;
}

#include "services/key_script.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/text_values.h"
#include "services/codepage.h"

namespace {

constexpr char kEnter = '\r';
constexpr char kBackspace = '\x08';
constexpr char kEscape = '\x1b';
// The longest run of keys formatRecording puts on one line, so a recording stays readable.
constexpr std::size_t kKeysPerLine = 40;
constexpr std::string_view kRecordingHeader = "# morvax key recording";
// "# language: en": the comment that names a recording's language, and the most of a comment
// line that is kept to look for it.
constexpr std::string_view kLanguageLabel = "language:";
constexpr std::size_t kCommentKeptBytes = 64;

// The language a comment's text (after its "#") names, if it is a language line.
std::optional<Language> languageOfComment(std::string_view text) {
    text = trimmed(text);
    if (!text.starts_with(kLanguageLabel)) return std::nullopt;
    return languageOfCode(trimmed(text.substr(kLanguageLabel.size())));
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Writes exactly two digits, zero-padded, because hexEscape accepts no fewer: code 8 gives \x08.
std::string hexByte(std::uint8_t code) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return std::string("\\x") + kDigits[code >> 4] + kDigits[code & 0xF];
}

// The CP437 codes that are letters (accented Latin and Greek), written as themselves.
bool isCp437Letter(std::uint8_t code) {
    // The gaps are signs, not letters: 155 to 158 are currency signs and 236 is infinity.
    // describeKey writes those as \xHH.
    return (code >= 128 && code <= 154) || (code >= 159 && code <= 167) ||
           (code >= 224 && code <= 235) || code == 237 || code == 238;
}

// The longest key in a key text: "\x00\xHH".
constexpr std::size_t kLongestKeyBytes = 8;

// Both counts cover only keys that the callback accepted, so a caller can drop that many bytes
// from the front of its buffer and go on from there.
struct KeysRead {
    std::size_t bytes = 0;       // of the text, read
    std::size_t characters = 0;  // of the text, read
    std::string error;           // "position N: ..." (N counts characters from 1)
};

// Reads the keys of a --keys text from its start, handing each to `take` (which returns ""
// or why it cannot take one more). With `final` false only keys that end at least
// kLongestKeyBytes before the end are read, so a key cut off by the end of a piece waits
// for the next. `characterBase` counts the characters before `text`, for messages.
template <typename Take>
KeysRead readKeys(std::string_view text, bool final, std::size_t characterBase, Take&& take) {
    KeysRead result;
    std::size_t pos = 0;
    std::size_t character = characterBase;  // 1-based position of the character being read
    auto fail = [&](std::size_t at, const std::string& what) {
        result.error = "position " + std::to_string(at) + ": " + what;
        return result;
    };
    // "\xHH" at `at` (the backslash): its code, or -1 when malformed.
    auto hexEscape = [&](std::size_t at) -> int {
        // The last hex digit is at index at + 3, so this test has to come before the digits are
        // looked up.
        if (at + 3 >= text.size()) return -1;
        const int high = hexDigit(text[at + 2]);
        const int low = hexDigit(text[at + 3]);
        if (text[at + 1] != 'x' || high < 0 || low < 0) return -1;
        return high * 16 + low;
    };
    while (pos < text.size() && (final || text.size() - pos >= kLongestKeyBytes)) {
        ++character;
        const std::size_t keyStart = character;
        const char c = text[pos];
        std::string key;
        if (c == '\\') {
            // Reached only on a final read, since otherwise at least kLongestKeyBytes are left at
            // the start of a key.
            if (pos + 1 >= text.size()) return fail(character, "backslash at the end");
            const char escape = text[pos + 1];
            if (escape == 'n' || escape == 'b' || escape == 'e' || escape == '\\') {
                key = std::string(1, escape == 'n'   ? kEnter
                                     : escape == 'b' ? kBackspace
                                     : escape == 'e' ? kEscape
                                                     : '\\');
                pos += 2;
                character += 1;
            } else if (escape != 'x') {
                return fail(character, "unknown escape \"\\" + std::string(1, escape) + "\"");
            } else {
                const int code = hexEscape(pos);
                if (code < 0) return fail(character, "\\x needs two hex digits");
                pos += 4;
                // The loop already counted the backslash, so three more put character on the last
                // hex digit. In a\x00\x48b the escape starts at position 2, this makes it 5, the
                // scan code makes it 9, and b is read at 10.
                character += 3;
                if (code != 0) {
                    key = std::string(1, static_cast<char>(code));
                } else {
                    // A key without a character: code 0, then its scan code.
                    const int scan = pos < text.size() && text[pos] == '\\' ? hexEscape(pos) : -1;
                    if (scan < 0) {
                        // Goes back from the last digit of \x00 to its backslash, so the message
                        // points at the start of the key.
                        return fail(character - 3, "\\x00 needs a scan code \\xHH after it");
                    }
                    key = std::string(1, '\0') + static_cast<char>(scan);
                    pos += 4;
                    character += 4;
                }
            }
        } else {
            // decodeUtf8 moves pos past the character, so the start is kept to quote the character
            // in the message.
            const std::size_t start = pos;
            const std::optional<char32_t> codePoint = decodeUtf8(text, pos);
            if (!codePoint) return fail(character, "invalid UTF-8");
            if (*codePoint == 0) return fail(character, "a NUL character is no key");
            const std::optional<std::uint8_t> code = cp437FromCodePoint(*codePoint);
            if (!code) {
                return fail(character, "\"" + std::string(text.substr(start, pos - start)) +
                                           "\" is not in code page 437");
            }
            key = std::string(1, static_cast<char>(*code));
        }
        // A refusal is reported at the key's first character, although character is already at its
        // last.
        if (std::string refused = take(std::move(key)); !refused.empty()) {
            return fail(keyStart, refused);
        }
        // Advanced only after a key was taken whole, so the counts never end in the middle of an
        // escape or a UTF-8 sequence.
        result.bytes = pos;
        result.characters = character - characterBase;
    }
    return result;
}

// The unread KEYS of a line are read once this many bytes have come.
constexpr std::size_t kKeysReadAhead = 4096;

std::string tooManyKeys(const KeyScriptLimits& limits) {
    return "more than " + std::to_string(limits.maxKeys) + " keys, the most a script may hold";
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

KeyScript::KeyScript(const std::vector<ScriptedKey>& keys) {
    for (const ScriptedKey& key : keys) append(key.poll, key.key);
}

void KeyScript::append(std::int64_t poll, std::string_view key) {
    // The distance from the previous key's poll, seven bits a byte, low bits first.
    auto distance = static_cast<std::uint64_t>(poll - lastPoll_);
    while (distance >= 0x80) {
        bytes_ += static_cast<char>(0x80 | (distance & 0x7F));
        distance >>= 7;
    }
    bytes_ += static_cast<char>(distance);
    // A key without a character is "\0" and its scan code; every other key is one byte.
    bytes_ += key.empty() ? '\0' : key[0];
    if (key.empty() || key[0] == '\0') bytes_ += key.size() > 1 ? key[1] : '\0';
    lastPoll_ = poll;
    ++count_;
}

std::vector<ScriptedKey> KeyScript::keys() const {
    std::vector<ScriptedKey> all;
    all.reserve(count_);
    for (Reader reader(*this); !reader.done(); reader.next()) all.push_back(reader.current());
    return all;
}

// Keeps a pointer, so the script must outlive the reader. The number of keys is taken now: keys
// appended later are not read.
KeyScript::Reader::Reader(const KeyScript& script) : script_(&script), left_(script.count_) {
    if (left_ > 0) decode();
}

void KeyScript::Reader::next() {
    if (left_ == 0) return;
    // Decoding past the last key would run off the end of the bytes, so current() still holds the
    // last key once the reader is done.
    if (--left_ > 0) decode();
}

void KeyScript::Reader::decode() {
    const std::string& bytes = script_->bytes_;
    std::uint64_t distance = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<std::uint8_t>(bytes[offset_++]);
        distance |= std::uint64_t{byte & 0x7Fu} << shift;
        if ((byte & 0x80) == 0) break;
    }
    current_.poll += static_cast<std::int64_t>(distance);
    current_.key.assign(1, bytes[offset_++]);
    if (current_.key[0] == '\0') current_.key += bytes[offset_++];
}

KeyScriptParse parseKeyText(std::string_view text, const KeyScriptLimits& limits) {
    KeyScript script;
    std::int64_t poll = 0;
    const KeysRead read = readKeys(text, true, 0, [&](const std::string& key) -> std::string {
        if (static_cast<std::int64_t>(script.size()) >= limits.maxKeys) return tooManyKeys(limits);
        script.append(++poll, key);
        return {};
    });
    if (!read.error.empty()) return {std::nullopt, read.error, std::nullopt};
    return {std::move(script), {}, std::nullopt};
}

KeyScriptParse parseRecording(std::string_view fileText, const KeyScriptLimits& limits) {
    RecordingReader reader(limits);
    // The result of feed can be ignored, since the reader keeps the error and finish returns it.
    reader.feed(fileText);
    return reader.finish();
}

void RecordingReader::fail(const std::string& what) {
    // Keeps the first error only; line_ stops advancing after it, so the message names the line
    // where reading failed.
    if (error_.empty()) error_ = "line " + std::to_string(line_) + ": " + what;
}

// Pieces may be cut anywhere, even inside a byte-order mark, an escape or a line end, because all
// progress is kept in members. Returns false once an error is found; the rest of the input is then
// ignored.
bool RecordingReader::feed(std::string_view piece) {
    for (const char c : piece) {
        if (!error_.empty()) return false;
        if (!pastHead_) {
            // A UTF-8 byte-order mark, which some editors put first, is no part of the text.
            constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
            // The first bytes are held back while they could still be the mark. When they turn out
            // not to be, all held bytes, this one included, go through take in order.
            head_ += c;
            if (kByteOrderMark.starts_with(head_)) {
                if (head_.size() < kByteOrderMark.size()) continue;
                head_.clear();
                pastHead_ = true;
                continue;
            }
            pastHead_ = true;
            const std::string head = std::move(head_);
            head_.clear();
            for (const char h : head) take(h);
            continue;
        }
        take(c);
    }
    // Decodes what the piece brought, so a bad key shows up now, not at the end of its line. Up to
    // seven bytes may stay in keys_ for the next piece.
    if (state_ == State::Keys && error_.empty()) readKeys(false);
    return error_.empty();
}

void RecordingReader::take(char c) {
    if (!error_.empty()) return;
    if (afterCr_) {
        afterCr_ = false;
        if (c == '\n') return;
    }
    const bool lineEnd = c == '\n' || c == '\r';
    switch (state_) {
        case State::LineStart:
            if (lineEnd || isBlank(c)) break;
            if (c == '#') {
                state_ = State::Comment;
                comment_.clear();
            } else if (c == '+') {
                sawKeyLine_ = true;
                state_ = State::Count;
                count_ = 0;
                haveDigit_ = false;
            } else {
                return fail("expected \"+N KEYS\" or a # comment");
            }
            break;
        case State::Comment:
            if (lineEnd) {
                endComment();
            } else if (comment_.size() < kCommentKeptBytes) {
                comment_ += c;
            }
            break;
        case State::AfterKeys:
            break;
        case State::Count:
            if (c >= '0' && c <= '9') {
                count_ = count_ * 10 + (c - '0');
                haveDigit_ = true;
                if (count_ > limits_.maxPollsPerLine) {
                    return fail("poll count above " + std::to_string(limits_.maxPollsPerLine) +
                                ", the most one line may wait");
                }
            } else if (!haveDigit_) {
                return fail("missing poll count after \"+\"");
            } else if (lineEnd) {
                return fail("missing keys after \"+N\"");
            } else if (isBlank(c)) {
                state_ = State::BeforeKeys;
            } else {
                return fail("expected a blank after the poll count");
            }
            break;
        case State::BeforeKeys:
            if (lineEnd) return fail("missing keys after \"+N\"");
            if (isBlank(c)) break;
            if (poll_ > limits_.maxTotalPolls - count_) {
                return fail("the polls add up to more than " +
                            std::to_string(limits_.maxTotalPolls) +
                            ", the most a recording may count");
            }
            poll_ += count_;
            state_ = State::Keys;
            keys_.assign(1, c);
            keysCharacter_ = 0;
            break;
        case State::Keys:
            if (lineEnd || isBlank(c)) {
                readKeys(true);
                // Whatever follows the keys after a blank is a comment.
                state_ = State::AfterKeys;
            } else {
                keys_ += c;
                // Read as it comes, so a line of a million keys holds only a few bytes.
                if (keys_.size() >= kKeysReadAhead) readKeys(false);
            }
            break;
    }
    if (lineEnd && error_.empty()) {
        state_ = State::LineStart;
        ++line_;
        afterCr_ = c == '\r';
    }
}

void RecordingReader::endComment() {
    if (sawKeyLine_) return;
    if (const std::optional<Language> named = languageOfComment(comment_)) language_ = named;
    comment_.clear();
}

void RecordingReader::readKeys(bool final) {
    const KeysRead read = ::readKeys(
        keys_, final, static_cast<std::size_t>(keysCharacter_),
        [this](const std::string& key) -> std::string {
            if (static_cast<std::int64_t>(script_.size()) >= limits_.maxKeys) {
                return tooManyKeys(limits_);
            }
            if (poll_ >= limits_.maxTotalPolls) {
                return "the polls add up to more than " + std::to_string(limits_.maxTotalPolls) +
                       ", the most a recording may count";
            }
            script_.append(++poll_, key);
            return {};
        });
    if (!read.error.empty()) return fail("keys " + read.error);
    keys_.erase(0, read.bytes);
    keysCharacter_ += static_cast<std::int64_t>(read.characters);
}

KeyScriptParse RecordingReader::finish() {
    if (error_.empty() && !pastHead_) {
        pastHead_ = true;
        const std::string head = std::move(head_);
        head_.clear();
        for (const char h : head) take(h);
    }
    if (error_.empty()) {
        // The last line needs no line end.
        switch (state_) {
            case State::Count:
                fail(haveDigit_ ? "missing keys after \"+N\"" : "missing poll count after \"+\"");
                break;
            case State::BeforeKeys:
                fail("missing keys after \"+N\"");
                break;
            case State::Keys:
                readKeys(true);
                break;
            case State::Comment:
                endComment();
                break;
            default:
                break;
        }
    }
    if (!error_.empty()) return {std::nullopt, error_, std::nullopt};
    state_ = State::LineStart;
    return {std::move(script_), {}, language_};
}

std::string recordingLanguageLine(Language language) {
    return "# " + std::string(kLanguageLabel) + " " + std::string(languageCode(language));
}

std::string formatRecording(const KeyScript& script, Language language) {
    std::string out(kRecordingHeader);
    out += '\n';
    // A German recording is written as every recording was before there was a choice.
    if (language != Language::German) out += recordingLanguageLine(language) + '\n';
    std::int64_t lastPoll = 0;
    std::size_t keysOnLine = 0;
    for (KeyScript::Reader reader(script); !reader.done(); reader.next()) {
        const ScriptedKey& key = reader.current();
        const std::int64_t emptyPolls = key.poll > lastPoll ? key.poll - lastPoll - 1 : 0;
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
    // Has to come before the loop, which would write a printable scan code as a plain character:
    // 0x48 would come out as H, and \x00 needs an escape after it.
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
            // Doubled, or the reader would take it as the start of an escape; tested before the
            // printable range, which contains it.
            out += "\\\\";
        } else if (code >= 0x20 && code < 0x7F) {
            // Includes the space, which stays as it is here; recordedKey replaces it where a blank
            // would end the keys.
            out += c;
        } else if (isCp437Letter(code)) {
            out += cp437ToUtf8(std::string(1, c));
        } else {
            out += hexByte(code);
        }
    }
    return out;
}

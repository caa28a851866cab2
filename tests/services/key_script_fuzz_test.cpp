// A small fuzzer for the readers of key texts and recordings: for a few seconds, texts made
// from the grammar's pieces and random bytes are read whole and in random pieces, and what is
// read is written back and read again. Under the sanitizer build any overflow or stray read
// fails it. Nothing it makes is kept; a failure prints the input.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "services/key_script.h"

namespace {

// How long each reader is fuzzed.
constexpr std::chrono::milliseconds kBudget{1500};

// The input as C-escaped text, for a failure message.
std::string shown(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // The cast comes first because char may be signed: 0xC3 would then be negative, fail the
        // range check and print as FFFFFFC3. The backslash is escaped as well, to \x5C, so a \x20
        // spelled out in the input can't be mistaken for a real blank.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// Texts that are mostly well formed, so the readers get past their first check.
class TextMaker {
  public:
    // The seed decides the picks, so in the same build a round number brings back its text and,
    // through pick(), the cuts made in it.
    explicit TextMaker(std::uint32_t seed) : random_(seed) {}

    // Pieces are joined with no separator, so neighbours can form something new: "\x4" followed by
    // "0" becomes the escape \x40, and a lone "\" takes the piece after it. The result may be
    // empty.
    std::string keys() {
        static const std::vector<std::string> kPieces = {
            "p",     "q",        "\\n",   "\\b", "\\e", "\\\\", "\\x20", "\\x00\\x48",
            "\\x00", "\\x4",     "\\xZZ", "\\q", "\\",  "ä",    "Ω",     "€",
            "\xC3",  "\xF0\x9F", "\xFF",  "#",   "+",   " ",    "\t",    "0"};
        std::string text;
        const int count = pick(0, 12);
        for (int i = 0; i < count; ++i) text += kPieces[pick(0, int(kPieces.size()) - 1)];
        return text;
    }

    std::string recording() {
        static const std::vector<std::string> kEnds = {"\n", "\r\n", "\r", "\n\n", ""};
        std::string text = pick(0, 5) == 0 ? "\xEF\xBB\xBF" : "";
        const int lines = pick(0, 8);
        for (int i = 0; i < lines; ++i) {
            // Seven lines in ten take the default branch and look like a recording line. The empty
            // line end lets a line run into the next one or leaves the text without a final
            // newline.
            switch (pick(0, 9)) {
                case 0:
                    text += "# a comment";
                    break;
                case 1:
                    text += std::string(pick(0, 3), ' ');
                    break;
                case 2:
                    text += randomBytes(pick(1, 6));
                    break;
                default:
                    text += std::string(pick(0, 1), ' ') + "+" + count() +
                            std::string(pick(0, 2), pick(0, 1) == 0 ? ' ' : '\t') + keys() +
                            (pick(0, 3) == 0 ? "  trailing" : "");
                    break;
            }
            text += kEnds[pick(0, int(kEnds.size()) - 1)];
        }
        return text;
    }

    // Both ends are included, hence the "- 1" wherever a table is indexed; low must not be above
    // high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  private:
    // Nineteen or more nines no longer fit a signed 64-bit integer. The ordinary counts, 0 to 400,
    // lie on both sides of the 300 polls a line that every fourth round allows.
    std::string count() {
        switch (pick(0, 5)) {
            case 0:
                return "";
            case 1:
                return std::string(pick(1, 30), '9');
            case 2:
                return "1000000000";
            case 3:
                return "1000000001";
            default:
                return std::to_string(pick(0, 400));
        }
    }
    // The bytes may include line ends, so one random line can turn into several.
    std::string randomBytes(int count) {
        std::string bytes;
        for (int i = 0; i < count; ++i) bytes += static_cast<char>(pick(0, 255));
        return bytes;
    }

    std::mt19937 random_;
};

bool sameScript(const KeyScript& a, const KeyScript& b) {
    const std::vector<ScriptedKey> x = a.keys();
    const std::vector<ScriptedKey> y = b.keys();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (x[i].poll != y[i].poll || x[i].key != y[i].key) return false;
    }
    return true;
}

template <typename Body>
void forTheBudget(Body&& body) {
    const auto end = std::chrono::steady_clock::now() + kBudget;
    for (std::uint32_t round = 1; std::chrono::steady_clock::now() < end; ++round) {
        body(round);
        // An ASSERT inside the body returns from the body alone; without this check the loop would
        // go on and bury the first failing input under later ones.
        if (testing::Test::HasFailure()) return;
    }
}

TEST(KeyScriptFuzz, RecordingsReadTheSameInAnyPiecesAndWriteBackTheSame) {
    forTheBudget([](std::uint32_t round) {
        TextMaker maker(round);
        const std::string text = maker.recording();
        const KeyScriptLimits limits =
            round % 4 == 0
                ? KeyScriptLimits{.maxKeys = 6, .maxPollsPerLine = 300, .maxTotalPolls = 700}
                : KeyScriptLimits{};
        const KeyScriptParse whole = parseRecording(text, limits);

        RecordingReader reader(limits);
        // Pieces of one to nine bytes can split a "\r\n", an escape or a multi-byte character.
        // substr shortens the last piece: with 10 bytes cut as 4 and 9, the second holds 6 and
        // "at" ends at 13.
        for (std::size_t at = 0; at < text.size();) {
            const auto length = static_cast<std::size_t>(maker.pick(1, 9));
            reader.feed(std::string_view(text).substr(at, length));
            at += length;
        }
        const KeyScriptParse pieces = reader.finish();
        // A rejected text is a valid outcome, provided both ways of reading give the same error,
        // word for word.
        ASSERT_EQ(whole.error, pieces.error) << shown(text);
        ASSERT_EQ(whole.script.has_value(), pieces.script.has_value()) << shown(text);
        if (!whole.script) {
            ASSERT_TRUE(whole.error.starts_with("line ")) << whole.error;
            return;
        }
        ASSERT_TRUE(sameScript(*whole.script, *pieces.script)) << shown(text);
        ASSERT_LE(static_cast<std::int64_t>(whole.script->size()), limits.maxKeys);
        ASSERT_LE(whole.script->lastPoll(), limits.maxTotalPolls);
        const std::string written = formatRecording(*whole.script);
        // Read with the default limits, even when the round used the tight ones. Scripts are
        // compared, not texts, so the written form may differ from the input.
        const KeyScriptParse again = parseRecording(written);
        ASSERT_TRUE(again.script) << again.error << " in " << shown(written);
        ASSERT_TRUE(sameScript(*whole.script, *again.script)) << shown(text);
    });
}

TEST(KeyScriptFuzz, KeyTextsReadBackFromTheirDescriptions) {
    forTheBudget([](std::uint32_t round) {
        TextMaker maker(round);
        const std::string text = maker.keys() + maker.keys();
        const KeyScriptParse parsed = parseKeyText(text);
        if (!parsed.script) {
            ASSERT_TRUE(parsed.error.starts_with("position ")) << shown(text);
            return;
        }
        std::string described;
        // Descriptions are joined without separators, so each must end by itself whatever key
        // follows. They carry no poll numbers, yet sameScript() compares those too: parseKeyText()
        // has to give equal keys equal polls.
        for (const ScriptedKey& key : parsed.script->keys()) {
            // A plain blank is described as itself, which a --keys text also reads.
            described += describeKey(key.key);
        }
        const KeyScriptParse again = parseKeyText(described);
        ASSERT_TRUE(again.script) << again.error << " in " << shown(described);
        ASSERT_TRUE(sameScript(*parsed.script, *again.script)) << shown(text);
    });
}

}  // namespace

#pragma once

#include <optional>
#include <string_view>

// The language a program speaks on its screens: German, as it always did, or English. Chosen
// once when a program starts and handed to it as a value; nothing changes it during a run.
enum class Language { German, English };

// The two-letter code of the settings file, the command line, recordings and the page: "de", "en".
constexpr std::string_view languageCode(Language language) {
    return language == Language::English ? "en" : "de";
}

// The language of a code, or none for any other text.
constexpr std::optional<Language> languageOfCode(std::string_view code) {
    if (code == "de") return Language::German;
    if (code == "en") return Language::English;
    return std::nullopt;
}

// The language's name in English, for the command line's messages.
constexpr std::string_view languageName(Language language) {
    return language == Language::English ? "English" : "German";
}

// The text of the screen's table for `language`: each screen keeps one table per language.
template <class Texts>
constexpr const Texts& inLanguage(Language language, const Texts& german, const Texts& english) {
    return language == Language::English ? english : german;
}

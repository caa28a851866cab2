#include "platform/speech.h"

// Windows reads aloud through SAPI: its voice object (ISpVoice), on this thread's COM, in a
// voice of the game's language where one is installed. Every text is queued (SPF_ASYNC), so
// the game never waits for the voice, and taken as plain text (SPF_IS_NOT_XML): a '<' typed at
// a prompt is read, never taken as SAPI's markup.
#include <windows.h>

#include <sapi.h>
#include <sphelper.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cwchar>

#include "platform/wide_text.h"

namespace {

// The languages of the game's voices, as Windows numbers them.
struct VoiceLanguage {
    std::string_view code;
    std::string_view name;
    std::array<LANGID, 3> ids;  // 0 where there are fewer
};
constexpr VoiceLanguage kVoiceLanguages[] = {
    {"de", "German", {0x407, 0xC07, 0x807}},  // Germany, Austria, Switzerland
    {"en", "English", {0x409, 0x809, 0}},     // the United States, Britain
};

// A voice token's "Language" attribute: its languages in hexadecimal, split by ';'.
bool speaks(std::wstring_view attribute, const VoiceLanguage& language) {
    while (!attribute.empty()) {
        const std::size_t split = std::min(attribute.find(L';'), attribute.size());
        const std::wstring one(attribute.substr(0, split));
        wchar_t* end = nullptr;
        const unsigned long id = std::wcstoul(one.c_str(), &end, 16);
        if (end != one.c_str() && *end == L'\0' && id != 0 &&
            std::find(language.ids.begin(), language.ids.end(), id) != language.ids.end()) {
            return true;
        }
        attribute.remove_prefix(std::min(split + 1, attribute.size()));
    }
    return false;
}

// An HRESULT as Windows describes it, with its number.
std::string described(HRESULT result) {
    char number[16];
    std::snprintf(number, sizeof number, "0x%08lX", static_cast<unsigned long>(result));
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(result), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string words = length > 0 ? narrowed(std::wstring_view(text, length)) : "";
    if (text != nullptr) LocalFree(text);
    while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == ' ' ||
                              words.back() == '.')) {
        words.pop_back();
    }
    return words.empty() ? std::string(number) : std::string(number) + ": " + words;
}

// A language id as the voices' attribute writes it (strsafe.h, which sphelper.h includes,
// forbids swprintf).
std::wstring hexOf(LANGID id) {
    std::wstring hex;
    for (unsigned rest = id; rest != 0 || hex.empty(); rest /= 16) {
        hex.insert(hex.begin(), L"0123456789ABCDEF"[rest % 16]);
    }
    return hex;
}

// The first installed voice of the language, or nothing. SAPI is asked for the voices of its
// languages, and each is checked again: wine's SAPI lists every voice whatever is asked.
ISpObjectToken* voiceFor(const VoiceLanguage& language) {
    std::wstring wanted;
    for (const LANGID id : language.ids) {
        if (id == 0) continue;
        wanted += wanted.empty() ? L"Language=" : L";";
        wanted += hexOf(id);
    }
    IEnumSpObjectTokens* voices = nullptr;
    if (FAILED(SpEnumTokens(SPCAT_VOICES, wanted.c_str(), nullptr, &voices)) || voices == nullptr) {
        return nullptr;
    }
    ISpObjectToken* found = nullptr;
    ISpObjectToken* voice = nullptr;
    while (found == nullptr && voices->Next(1, &voice, nullptr) == S_OK) {
        ISpDataKey* attributes = nullptr;
        wchar_t* languages = nullptr;
        if (SUCCEEDED(voice->OpenKey(L"Attributes", &attributes))) {
            if (SUCCEEDED(attributes->GetStringValue(L"Language", &languages)) &&
                speaks(languages, language)) {
                found = voice;
                found->AddRef();
            }
            CoTaskMemFree(languages);
            attributes->Release();
        }
        voice->Release();
    }
    voices->Release();
    return found;
}

}  // namespace

Speech::~Speech() {
    close();
}

void Speech::close() {
    if (sapi_.voice != nullptr) sapi_.voice->Release();
    sapi_.voice = nullptr;
    if (sapi_.comStarted) CoUninitialize();
    sapi_.comStarted = false;
}

std::string Speech::open(std::string_view /*clientName*/, std::string_view languageCode) {
    close();
    // The game's thread is an apartment of its own; one that is already otherwise is used
    // as it is (and not uninitialised by us).
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (FAILED(started) && started != RPC_E_CHANGED_MODE) {
        return "COM did not start (" + described(started) + "); the texts are not read aloud";
    }
    sapi_.comStarted = SUCCEEDED(started);
    void* voice = nullptr;
    const HRESULT created =
        CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, __uuidof(ISpVoice), &voice);
    if (FAILED(created) || voice == nullptr) {
        close();
        return "SAPI has no voice (" + described(created) + "); the texts are not read aloud";
    }
    sapi_.voice = static_cast<ISpVoice*>(voice);

    std::string note;
    for (const VoiceLanguage& language : kVoiceLanguages) {
        if (language.code != languageCode) continue;
        ISpObjectToken* token = voiceFor(language);
        if (token == nullptr) {
            note = "no SAPI voice for " + std::string(language.name) +
                   " is installed; the default voice reads the texts";
            continue;
        }
        const HRESULT chosen = sapi_.voice->SetVoice(token);
        token->Release();
        if (FAILED(chosen)) {
            note = "SAPI's voice for " + std::string(language.name) + " could not be chosen (" +
                   described(chosen) + "); the default voice reads the texts";
        }
    }
    // Emptying the queue (no text, and SPF_PURGEBEFORESPEAK alone, as SAPI documents it) asks
    // nothing of the voice but that it takes calls: one that cannot speak says so now, once,
    // rather than at the first text.
    if (const HRESULT taken = sapi_.voice->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
        FAILED(taken)) {
        close();
        return "SAPI's voice takes no text (" + described(taken) +
               "); the texts are not read aloud";
    }
    return note;
}

std::string Speech::readReply() {
    return {};
}

std::string Speech::command(std::string_view /*line*/) {
    return {};
}

std::string Speech::say(std::string_view text, bool interrupt) {
    if (sapi_.voice == nullptr) return "not open";
    const std::wstring wide = widened(text);
    DWORD flags = SPF_ASYNC | SPF_IS_NOT_XML;
    if (interrupt) flags |= SPF_PURGEBEFORESPEAK;
    if (const HRESULT taken = sapi_.voice->Speak(wide.c_str(), flags, nullptr); FAILED(taken)) {
        close();
        return "SAPI's voice took no text (" + described(taken) + ")";
    }
    return {};
}

#include "platform/speech.h"

#include <emscripten.h>

#include <string>

// In the page the browser reads aloud (Web Speech, web/page/speech.js), reached through the
// page's `morvaxPage`. The page also carries every text in a live region for the player's own
// screen reader, and says itself, in the game's language, when the browser cannot speak or has
// no voice for it: so here the texts are always taken.
namespace {

// clang-format off
EM_JS(void, pageOpenSpeech, (const char* languageCode),
      { morvaxPage.openSpeech(UTF8ToString(languageCode)); });
EM_JS(void, pageSpeak, (const char* text, int interrupt),
      { morvaxPage.speak(UTF8ToString(text), interrupt !== 0); });
// clang-format on

// Stands for the connection the desktop's twin keeps: the page is there once opened.
constexpr int kPageOpen = 0;

}  // namespace

Speech::~Speech() {
    close();
}

void Speech::close() {
    socket_ = -1;
}

std::string Speech::open(std::string_view /*clientName*/, std::string_view languageCode) {
    pageOpenSpeech(std::string(languageCode).c_str());
    socket_ = kPageOpen;
    return {};
}

std::string Speech::readReply() {
    return {};
}

std::string Speech::command(std::string_view /*line*/) {
    return {};
}

std::string Speech::say(std::string_view text, bool interrupt) {
    if (!isOpen()) return "not open";
    pageSpeak(std::string(text).c_str(), interrupt ? 1 : 0);
    return {};
}

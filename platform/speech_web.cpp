#include "platform/speech.h"

// The page has no speech-dispatcher: it reads aloud through the browser, not here.
Speech::~Speech() {
    close();
}

void Speech::close() {}

std::string Speech::open(std::string_view /*clientName*/, std::string_view /*languageCode*/) {
    return "the page reads aloud through the browser; the texts are not read aloud here";
}

std::string Speech::readReply() {
    return "not connected";
}

std::string Speech::command(std::string_view /*line*/) {
    return "not connected";
}

std::string Speech::say(std::string_view /*text*/, bool /*interrupt*/) {
    return "not connected";
}

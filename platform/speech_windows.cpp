#include "platform/speech.h"

// Windows has no speech-dispatcher; its speech (SAPI) is not spoken to yet.
Speech::~Speech() {
    close();
}

void Speech::close() {}

std::string Speech::open(std::string_view /*clientName*/, std::string_view /*languageCode*/) {
    return "reading aloud is not available on Windows yet; the texts are not read aloud";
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

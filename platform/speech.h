#pragma once

#include <string>
#include <string_view>

struct ISpVoice;  // Windows' SAPI

// Reading texts aloud through the desktop's speech service: speech-dispatcher, spoken to in
// its SSIP over its socket (SPEECHD_ADDRESS, "unix_socket:PATH" or "inet_socket:HOST:PORT",
// else $XDG_RUNTIME_DIR/speech-dispatcher/speechd.sock, started with `speech-dispatcher
// --spawn` if it is not running). Nothing of it is loaded or linked: without the service the
// programs run as ever. On Windows the twin speaks through SAPI; in the page, through the
// browser (speech_web.cpp).
class Speech {
  public:
    Speech() = default;
    Speech(const Speech&) = delete;
    Speech& operator=(const Speech&) = delete;
    ~Speech();

    // Connects and sets the client's name and language ("de", "en"); "" when it can speak,
    // else one line for the player: why not, or, where it speaks all the same, what differs
    // (isOpen() tells which).
    std::string open(std::string_view clientName, std::string_view languageCode);
    // Queues `text` (its lines said as one); with `interrupt` what is still being said stops
    // first. "" when it was taken, else why not: the connection is then closed.
    std::string say(std::string_view text, bool interrupt);
    bool isOpen() const { return socket_ >= 0 || sapi_.voice != nullptr; }

  private:
    // Sends one command and reads its reply; "" when the reply is a success (2xx).
    std::string command(std::string_view line);
    std::string readReply();
    void close();

    int socket_ = -1;
    // On Windows: SAPI's voice, and whether this object started COM on its thread for it.
    struct Sapi {
        ISpVoice* voice = nullptr;
        bool comStarted = false;
    };
    Sapi sapi_;
};

// A stand-in for speech-dispatcher, for the speech tests: it listens on a Unix socket, answers
// SSIP as the daemon does and writes each text it is given to speak as one line of a log.
// Usage: speechd_standin SOCKET LOG   (runs until killed)
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

bool reply(int fd, const std::string& text) {
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// One line without its CR LF; false at the connection's end.
bool readLine(int fd, std::string& line) {
    line.clear();
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1) {
        if (c == '\n') return true;
        if (c != '\r') line += c;
    }
    return false;
}

void serve(int fd, const char* logPath) {
    std::string line;
    while (readLine(fd, line)) {
        if (line.starts_with("SPEAK")) {
            reply(fd, "230 OK RECEIVING DATA\r\n");
            std::string text;
            while (readLine(fd, line) && line != ".") {
                if (line.starts_with("..")) line.erase(0, 1);
                text += (text.empty() ? "" : " ") + line;
            }
            std::ofstream(logPath, std::ios::app) << text << '\n';
            reply(fd, "225-1\r\n225 OK MESSAGE QUEUED\r\n");
        } else if (line.starts_with("QUIT")) {
            reply(fd, "231 HAPPY HACKING\r\n");
            return;
        } else if (line.starts_with("STOP")) {
            reply(fd, "210 OK STOPPED\r\n");
        } else if (line.starts_with("SET")) {
            std::ofstream(logPath, std::ios::app) << "# " << line << '\n';
            reply(fd, "208 OK SET\r\n");
        } else {
            reply(fd, "300 ERR UNKNOWN COMMAND\r\n");
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: speechd_standin SOCKET LOG\n");
        return 1;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, argv[1], sizeof address.sun_path - 1);
    ::unlink(argv[1]);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (server < 0 || ::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(server, 4) != 0) {
        std::perror("speechd_standin");
        return 1;
    }
    while (true) {
        const int client = ::accept(server, nullptr, nullptr);
        if (client < 0) continue;
        serve(client, argv[2]);
        ::close(client);
    }
}

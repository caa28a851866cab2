/*
 * Speaks SSIP, a protocol of text lines, with speech-dispatcher over one blocking socket. open
 * connects and sends the client's settings, and say then sends texts; both go through command,
 * which pairs each line sent with one reply read. That pairing has to hold, since a reply left
 * unread would be taken for the answer to the next command. Failures come back as text, with ""
 * for success, and a failed command in open or say closes the socket.
 */
#include "platform/speech.h"

#include <netdb.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern char** environ;

namespace {

// How long a reply of the speech service may take before speech is given up.
constexpr int kReplyTimeoutMs = 2000;
// How long a freshly spawned service may take to open its socket.
constexpr int kSpawnWaitMs = 3000;

std::string defaultSocket() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime != nullptr && *runtime != '\0'
                             ? std::string(runtime)
                             : "/run/user/" + std::to_string(::getuid());
    return folder + "/speech-dispatcher/speechd.sock";
}

int connectUnix(const std::string& path) {
    sockaddr_un address{};
    // The path needs room for its closing NUL as well, so one that just fills sun_path is refused,
    // not cut short.
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int connectInet(const std::string& host, const std::string& port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    // Tries the host's addresses in the order given and stops at the first that accepts; a refused
    // socket is closed before the next try.
    for (addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Starts the service the way its own library does, and waits for its socket.
int spawnAndConnect(const std::string& path) {
    char program[] = "speech-dispatcher";
    char spawn[] = "--spawn";
    char* argv[] = {program, spawn, nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, program, nullptr, nullptr, argv, environ) != 0) return -1;
    // Collects the started process so that it does not stay as a zombie. Its exit status is not
    // used: whether the socket accepts a connection decides.
    int status = 0;
    ::waitpid(child, &status, 0);
    // With a 100 ms pause after each failed try, 3000 ms make 30 tries.
    for (int waited = 0; waited < kSpawnWaitMs; waited += 100) {
        const int fd = connectUnix(path);
        if (fd >= 0) return fd;
        const timespec pause{0, 100'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return -1;
}

bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // send may take only part of the bytes, so the loop goes on with the rest. MSG_NOSIGNAL
        // turns a connection closed by the service into an error here instead of a SIGPIPE, which
        // would end the program by default.
        const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

Speech::~Speech() {
    if (socket_ >= 0) {
        // The reply to this is not awaited, so the destructor does not wait for the service to
        // answer.
        sendAll(socket_, "QUIT\r\n");
        close();
    }
}

// Resetting socket_ makes a second call harmless and lets isOpen and the checks in command and say
// see the loss.
void Speech::close() {
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

std::string Speech::open(std::string_view clientName, std::string_view languageCode) {
    // Opening again drops the earlier connection first, so its descriptor is not leaked.
    close();
    const char* given = std::getenv("SPEECHD_ADDRESS");
    const std::string address = given != nullptr && *given != '\0' ? given : "";
    std::string where;
    if (address.starts_with("inet_socket:")) {
        // The prefix is 12 characters long: "inet_socket:localhost:7000" leaves "localhost:7000",
        // split at the last colon into host and port. Without a colon the port is 6560.
        const std::string rest = address.substr(12);
        const std::size_t colon = rest.rfind(':');
        const std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
        const std::string port = colon == std::string::npos ? "6560" : rest.substr(colon + 1);
        where = host + ":" + port;
        socket_ = connectInet(host, port);
    } else {
        const std::string path =
            address.starts_with("unix_socket:") ? address.substr(12) : defaultSocket();
        where = path;
        socket_ = connectUnix(path);
        // The service is started only when SPEECHD_ADDRESS is unset or empty; with any other value
        // a failed connection is final.
        if (socket_ < 0 && address.empty()) socket_ = spawnAndConnect(path);
    }
    if (socket_ < 0) {
        return "no speech-dispatcher at " + where + " (" + std::strerror(errno) +
               "); the texts are not read aloud";
    }
    for (const std::string& line :
         {"SET SELF CLIENT_NAME user:" + std::string(clientName) + ":main",
          "SET SELF LANGUAGE " + std::string(languageCode)}) {
        if (std::string problem = command(line); !problem.empty()) {
            close();
            std::string why = "speech-dispatcher refused \"";
            why += line;
            why += "\": ";
            why += problem;
            why += "; the texts are not read aloud";
            return why;
        }
    }
    return {};
}

std::string Speech::readReply() {
    // Lines "NNN-..." go on, the line "NNN text" ends the reply.
    std::string line;
    while (true) {
        pollfd ready{socket_, POLLIN, 0};
        if (::poll(&ready, 1, kReplyTimeoutMs) <= 0) return "no reply";
        char c = 0;
        // Reading byte by byte takes nothing beyond the reply's last newline, so no leftover has
        // to be kept between commands.
        const ssize_t n = ::recv(socket_, &c, 1, 0);
        if (n <= 0) return "the connection was closed";
        if (c != '\n') {
            if (c != '\r') line += c;
            continue;
        }
        // A space after the three digits marks the last line: "200 OK" gives "", while "300 ERROR"
        // is returned whole as the problem.
        if (line.size() >= 4 && line[3] == ' ') return line[0] == '2' ? "" : line;
        // Only a dash in fourth place lets the reply go on; a line of another shape ends it as a
        // problem.
        if (line.size() < 4 || line[3] != '-') return line.empty() ? "an empty reply" : line;
        line.clear();
    }
}

std::string Speech::command(std::string_view line) {
    if (socket_ < 0) return "not connected";
    if (!sendAll(socket_, std::string(line) + "\r\n")) return "the connection was closed";
    return readReply();
}

std::string Speech::say(std::string_view text, bool interrupt) {
    if (socket_ < 0) return "not connected";
    // Each step runs only if the one before succeeded: STOP SELF when interrupting, then SPEAK,
    // then the text, which the service expects only after accepting SPEAK.
    std::string problem = interrupt ? command("STOP SELF") : "";
    if (problem.empty()) problem = command("SPEAK");
    if (problem.empty()) {
        // The text's lines; one that starts with a dot gets a second, as SSIP escapes it.
        std::string data;
        std::size_t start = 0;
        // The <= lets an empty text still send one empty line. "a\n.b" is sent as the lines "a"
        // and "..b", followed by the lone dot that ends the message; without the doubling, a text
        // line of just a dot would end it early.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            const std::string_view line = text.substr(start, end - start);
            if (line.starts_with('.')) data += '.';
            data += std::string(line) + "\r\n";
            start = end + 1;
        }
        data += ".\r\n";
        problem = sendAll(socket_, data) ? readReply() : "the connection was closed";
    }
    // After a failure it is unclear what the service still expects or will send, so the connection
    // is not used again; say returns "not connected" until open succeeds.
    if (!problem.empty()) close();
    return problem;
}

#include "platform/program_start.h"

#include <sys/stat.h>

std::vector<std::string> startProgram(int argc, char** argv) {
    // Emscripten's file system starts with a umask of 0777, so every file the program writes
    // (a recording, a trace, a save) would be mode 0 and unreadable to the page, which offers
    // it for download. A file of the page's own is the user's to read.
    umask(022);
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void closeOwnConsole() {}

/*
 * Copies the arguments after the program's name; an argc of 0 gives an empty list.
 */
#include "platform/program_start.h"

std::vector<std::string> startProgram(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void closeOwnConsole() {}

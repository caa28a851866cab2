#pragma once

#include <string>
#include <vector>

// What the platform does as a program starts; returns the arguments after the program's name,
// as UTF-8. On Windows they come from the wide command line (the console's code page cannot
// hold every name), and printed UTF-8 shows as such in a console: its output code page is
// UTF-8 until the program exits, then the user's again.
std::vector<std::string> startProgram(int argc, char** argv);

// Called as the window opens. On Windows, a console that only this program uses (Explorer
// started it) is let go, so no empty console window stays beside the game's; what the
// program prints after it goes nowhere. Elsewhere nothing happens.
void closeOwnConsole();

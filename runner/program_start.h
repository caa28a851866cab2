#pragma once

#include <string>
#include <vector>

// What the platform does as a program starts; returns the arguments after the program's name,
// as UTF-8. On Windows they come from the wide command line (the console's code page cannot
// hold every name), printed UTF-8 shows as such in a console, and a program that Explorer
// started leaves no empty console window behind.
std::vector<std::string> startProgram(int argc, char** argv);

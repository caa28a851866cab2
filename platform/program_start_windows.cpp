#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "platform/program_start.h"
#include "platform/wide_text.h"

std::vector<std::string> startProgram(int, char**) {
    SetConsoleOutputCP(CP_UTF8);

    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(narrowed(wide[i]));
    LocalFree(wide);
    return arguments;
}

void closeOwnConsole() {
    // A console that holds only this process was made for it: Explorer (or a shortcut) started
    // it, and no one reads that console.
    DWORD processes[2];
    if (GetConsoleProcessList(processes, 2) == 1) FreeConsole();
}

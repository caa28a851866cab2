#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdlib>

#include "platform/program_start.h"
#include "platform/wide_text.h"

namespace {

// The console's output code page as the user had it, given back when the program ends, so
// the console does not keep UTF-8 for the programs run after it; 0 when it was not changed.
UINT userCodePage = 0;

void restoreCodePage() {
    if (userCodePage != 0) SetConsoleOutputCP(userCodePage);
}

}  // namespace

std::vector<std::string> startProgram(int, char**) {
    // Without a console (the output redirected from a program without one) there is nothing
    // to change; GetConsoleOutputCP then says 0.
    if (const UINT codePage = GetConsoleOutputCP(); codePage != 0 && codePage != CP_UTF8) {
        if (SetConsoleOutputCP(CP_UTF8) && userCodePage == 0) {
            userCodePage = codePage;
            std::atexit(restoreCodePage);
        }
    }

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

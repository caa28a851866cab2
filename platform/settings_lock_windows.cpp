// The settings' lock on Windows: LockFileEx on the lock file, which other programs may open
// but not lock meanwhile.
#include <windows.h>

#include <string>

#include "platform/settings_lock.h"
#include "platform/stop_request.h"
#include "platform/wide_text.h"

namespace {

constexpr DWORD kRetryMs = 5;

// Windows' own words for `error`, without the line break and full stop it ends them with.
std::string errorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string said = length > 0 && text != nullptr ? narrowed(std::wstring(text, length)) : "";
    if (text != nullptr) LocalFree(text);
    while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.' ||
                             said.back() == ' ')) {
        said.pop_back();
    }
    if (said.empty()) said = "Windows error " + std::to_string(error);
    return said;
}

// The whole file, as both the lock and its release name it.
constexpr DWORD kWholeLow = MAXDWORD;
constexpr DWORD kWholeHigh = MAXDWORD;

}  // namespace

SettingsLock::SettingsLock(const std::string& path, double waitSeconds) {
    const HANDLE file = CreateFileW(widened(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        folderRefuses_ = error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT;
        why_ = errorText(error);
        return;
    }
    file_ = reinterpret_cast<std::intptr_t>(file);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(waitSeconds * 1000);
    OVERLAPPED whole{};
    while (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kWholeLow,
                       kWholeHigh, &whole)) {
        const DWORD error = GetLastError();
        if (error != ERROR_LOCK_VIOLATION && error != ERROR_IO_PENDING) {
            why_ = errorText(error);
            return;
        }
        if (GetTickCount64() > deadline || stopRequest() != 0) {
            heldElsewhere_ = true;
            why_ = "another program holds it";
            return;
        }
        Sleep(kRetryMs);
    }
    locked_ = true;
}

SettingsLock::~SettingsLock() {
    if (file_ == -1) return;
    // The handle is kept as an intptr_t, so the header needs no <windows.h>.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    const auto file = reinterpret_cast<HANDLE>(file_);
    if (locked_) {
        OVERLAPPED whole{};
        UnlockFileEx(file, 0, kWholeLow, kWholeHigh, &whole);
    }
    CloseHandle(file);
}

// The settings' lock on Windows: LockFileEx on the lock file, which other programs may open
// but not lock meanwhile.
#include <windows.h>

#include "platform/settings_lock.h"
#include "platform/stop_request.h"
#include "platform/wide_text.h"

namespace {

constexpr DWORD kRetryMs = 5;

}  // namespace

SettingsLock::SettingsLock(const std::string& path) {
    const HANDLE file = CreateFileW(widened(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why_ = "cannot open it";
        return;
    }
    file_ = reinterpret_cast<std::intptr_t>(file);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(kWaitSeconds * 1000);
    OVERLAPPED whole{};
    while (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                       MAXDWORD, &whole)) {
        if (GetLastError() != ERROR_LOCK_VIOLATION || GetTickCount64() > deadline ||
            stopRequest() != 0) {
            why_ = "another program holds it";
            return;
        }
        Sleep(kRetryMs);
    }
}

SettingsLock::~SettingsLock() {
    // Closing the handle ends the lock. It is kept as an intptr_t, so the header needs no
    // <windows.h>.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (file_ != -1) CloseHandle(reinterpret_cast<HANDLE>(file_));
}

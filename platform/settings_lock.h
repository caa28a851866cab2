#pragma once

#include <cstdint>
#include <string>

// A lock on the file `path` (created if need be), held while it lives, so that two programs
// changing the settings at once take turns. The settings file itself is replaced at every
// change, so the lock is a file of its own beside it. Waits up to `waitSeconds` for another
// program's change (which takes milliseconds) to end; a stop request ends the wait sooner.
class SettingsLock {
  public:
    static constexpr double kWaitSeconds = 2.0;

    explicit SettingsLock(const std::string& path, double waitSeconds = kWaitSeconds);
    SettingsLock(const SettingsLock&) = delete;
    SettingsLock& operator=(const SettingsLock&) = delete;
    ~SettingsLock();

    // "" when held, else why not: the system's words for a fault, or "another program holds
    // it".
    const std::string& why() const { return why_; }
    // True when another program held the lock for the whole wait (a later try may get it).
    bool heldElsewhere() const { return heldElsewhere_; }
    // True when the lock file could not be made for want of the right to write its folder.
    bool folderRefuses() const { return folderRefuses_; }

  private:
    // The open lock file: a descriptor on Linux, a HANDLE on Windows; -1 when none.
    std::intptr_t file_ = -1;
    bool locked_ = false;
    bool heldElsewhere_ = false;
    bool folderRefuses_ = false;
    std::string why_;
};

#pragma once

#include <array>
#include <cstddef>
#include <string>

// The BIOS type-ahead buffer: room for 15 keys; a key typed into a full buffer is dropped.
inline constexpr std::size_t kKeyQueueCapacity = 15;

// A key is the text the program reads for it: one CP437 byte for a key with a character
// ("p", "\r" for Enter, "\x08" for Backspace, "\x1b" for Escape), or "\0" followed by a scan
// code byte for a key without one (arrows, F-keys), which equals no printable key.
class KeyQueue {
  public:
    // Adds a key; returns false (and drops it) when the queue is full.
    bool push(std::string key);
    // Takes the oldest key, or "" when none waits.
    std::string pop();
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    void clear() { head_ = count_ = 0; }

  private:
    std::array<std::string, kKeyQueueCapacity> keys_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

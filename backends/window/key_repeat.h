#pragma once

#include <string>
#include <utility>
#include <vector>

// How a held key repeats.
struct KeyRepeatSettings {
    // True: the window makes the repeats itself, at the pace below; false: it takes the
    // host's repeats as they come.
    bool ownRepeat = true;
    // The old PC keyboard's typematic default: the first repeat after 500 ms, then 10.9 a
    // second.
    int delayMs = 500;
    double rateHz = 10.9;
    // Walking without holding: a tap of one of these key texts repeats it as if held, until
    // any other key is pressed (walk = toggle). None by default.
    std::vector<std::string> toggleKeys = {};
    friend bool operator==(const KeyRepeatSettings&, const KeyRepeatSettings&) = default;
};

// The typematic repeat of the old PC's keyboard: a held key types again after the delay, then
// at the rate, until it is released. Only the key pressed last repeats; pressing another stops
// the first for good, as on the old keyboard. Keys are told apart by `keyId`, which the caller
// chooses (a scan code, a pad button). Times are any clock's seconds, passed in.
class KeyRepeat {
  public:
    explicit KeyRepeat(KeyRepeatSettings settings = {}) : settings_(std::move(settings)) {}

    const KeyRepeatSettings& settings() const { return settings_; }
    // New settings from now on; a repeat under way keeps its next moment, and a latched key
    // that is no toggle key any more stops.
    void change(KeyRepeatSettings settings);
    // A key went down at `nowSeconds` and typed `keyText` (the caller delivers that first
    // key); with ownRepeat false nothing repeats.
    void press(int keyId, std::string keyText, double nowSeconds);
    void release(int keyId);
    void releaseAll();
    // Another key (`keyId`) was pressed: a toggle key's repeat stops; one held goes on.
    void anotherKey(int keyId);
    bool holding() const { return held_; }

    // The repeats due by `nowSeconds`, oldest first, each handed to `type(keyText)`. A late
    // call gives every repeat it missed, as the keyboard would have sent them meanwhile.
    template <typename Type>
    void take(double nowSeconds, Type&& type) {
        while (held_ && nextSeconds_ <= nowSeconds) {
            type(std::string(keyText_));
            nextSeconds_ += 1.0 / settings_.rateHz;
        }
    }
    // When the next repeat is due; a huge value when none is.
    double nextRepeatSeconds() const;

  private:
    KeyRepeatSettings settings_;
    bool held_ = false;
    bool latched_ = false;  // a toggle key: its release does not stop it
    int keyId_ = 0;
    std::string keyText_;
    double nextSeconds_ = 0.0;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "services/backend.h"

// What a benchmark watches of the window from outside, without SDL headers of its own.
struct SdlFrameStats {
    long framesShown = 0;           // pictures drawn into the window so far
    double lastShownSeconds = 0.0;  // when the last one was drawn, on the backend's clock
    double refreshSeconds = 0.0;    // the display's refresh period, the least time between two
    double drawingSeconds = 0.0;    // time spent drawing all of them
    long framesPostponed = 0;       // times a picture waited since it would have made a tone late
    long framePartsShown = 0;       // parts of large pictures drawn, the rest coming next
};

// The frame statistics of a backend made by openWindowBackend; nothing for any other backend.
std::optional<SdlFrameStats> sdlFrameStats(const Backend& backend);

// Posts `utf8` as typed text into the window's event queue; safe from any thread.
bool postSyntheticText(std::string_view utf8);

// Samples the window's speaker has rendered so far, silence included; safe from any thread.
std::optional<std::int64_t> sdlToneSamplesRendered(const Backend& backend);

// Tones queued in the window's speaker and not yet played.
std::optional<std::size_t> sdlQueuedTones(const Backend& backend);

// Posts a press of the key SDL names `keyName` ("Pause", "F11", "X"), the text `utf8` it types
// (none for a key without a character) and its release; safe from any thread.
bool postSyntheticKey(std::string_view keyName, std::string_view utf8 = {});

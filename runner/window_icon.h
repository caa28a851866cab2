#pragma once

#include <functional>

#include "backends/window/window_backend.h"
#include "services/console.h"
#include "services/square_picture.h"

// A window icon, sizePx square: `scene` drawn on a headless console of its own, so the program's
// screen and random sequence are untouched, and the square `area` of it.
WindowIcon windowIconOf(const std::function<void(Console&)>& scene, const ScreenSquare& area,
                        int sizePx);

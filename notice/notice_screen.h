#pragma once

#include <string_view>

#include "services/console.h"

// The heading, 28 cells at row 2 from column 15; the underline below it has the same length.
inline constexpr std::string_view kNoticeHeading = "Wichtiger Hinweis zum Spiel!";

// The whole notice program: the notice, the greeting and the face; ends after one key.
void runNoticeScreen(Console& con);

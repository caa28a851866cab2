#pragma once

#include <string_view>

#include "services/console.h"
#include "services/language.h"
#include "services/square_picture.h"

// The heading, 28 cells at row 2 from column 15; the underline below it has the same length.
inline constexpr std::string_view kNoticeHeading = "Wichtiger Hinweis zum Spiel!";

// The whole notice program: the notice, the greeting and the face, in `language`; ends after
// one key.
void runNoticeScreen(Console& con, Language language = Language::German);

// The icon of the notice program's window and desktop entry: its face on the blue screen, drawn
// by the same routine; a program for a headless console of its own.
void drawNoticeIconScene(Console& con);
// Where the face lies on the screen, with a little of the blue around it.
inline constexpr ScreenSquare kNoticeIconSquare{222, 165, 96, 70};

#pragma once

#include <string_view>
#include <vector>

#include "services/console.h"
#include "services/language.h"
#include "services/screen_text.h"
#include "services/square_picture.h"

// Every text the notice prints in `language`, where it prints it: first the heading (at row 2
// from column 15; the underline below it has its length), then the notice, the greeting and
// the signature.
std::vector<ScreenText> noticeScreenTexts(Language language);

// The whole notice program: the notice, the greeting and the face, in `language`; ends after
// one key.
void runNoticeScreen(Console& con, Language language = Language::German);

// The icon of the notice program's window and desktop entry: its face on the blue screen, drawn
// by the same routine; a program for a headless console of its own.
void drawNoticeIconScene(Console& con);
// Where the face lies on the screen, with a little of the blue around it.
inline constexpr ScreenSquare kNoticeIconSquare{222, 165, 96, 70};

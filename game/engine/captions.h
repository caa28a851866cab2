/*
 * Pairs the German and English wording of each caption in a constant and hands the console the one
 * that fits the game's language. Callers pass a constant to one of two helpers, one for sounds
 * about to play and one for things only seen. A sound has to be named before it is played, as
 * deathSequence does ahead of its melody.
 */
#pragma once

#include <string_view>

#include "game/engine/game_state.h"

// What the game's sounds mean, and what it shows by colour alone, in words for captions.
struct CaptionText {
    // Filled by position, German first: swapped texts would still compile. The views own nothing,
    // so they need text that outlives them, as string literals do.
    std::string_view german;
    std::string_view english;
};

namespace captions {
inline constexpr CaptionText kFuneralMarch{"[Trauermarsch]", "[Funeral march]"};
inline constexpr CaptionText kImpact{"[Aufprall]", "[Thud]"};
inline constexpr CaptionText kWarningBeep{"[Warnton]", "[Warning beep]"};
// "Fallen" is the act of falling here, but the plural of "Falle" (trap) in kTrapStrips.
inline constexpr CaptionText kFalling{"[Fallen]", "[Falling]"};
inline constexpr CaptionText kJump{"[Sprung]", "[Jump]"};
inline constexpr CaptionText kMenuClick{"[Klick]", "[Click]"};
inline constexpr CaptionText kTyping{"[Tippen]", "[Typing]"};
inline constexpr CaptionText kThunder{"[Donner]", "[Thunder]"};
inline constexpr CaptionText kTeleporter{"[Teleporter knistert]", "[Teleporter crackles]"};
inline constexpr CaptionText kLeverDown{"[Hebel umgelegt: unten]", "[Lever thrown: down]"};
inline constexpr CaptionText kLeverUp{"[Hebel umgelegt: oben]", "[Lever thrown: up]"};
inline constexpr CaptionText kRingsGrow{"[Zischen: Feuerringe]", "[Hiss: rings of fire]"};
inline constexpr CaptionText kRingsFade{"[Feuerringe erlöschen]", "[Rings of fire die out]"};
inline constexpr CaptionText kCageCloses{"[Käfig fällt zu]", "[Cage closes]"};
inline constexpr CaptionText kDeadManRises{"[Ein Toter erhebt sich]", "[A dead man rises]"};
inline constexpr CaptionText kFootsteps{"[Schritte]", "[Footsteps]"};
inline constexpr CaptionText kCeilingLowers{"[Decke senkt sich]", "[Ceiling comes down]"};
inline constexpr CaptionText kCrash{"[Krachen]", "[Crash]"};
inline constexpr CaptionText kCeilingRises{"[Decke hebt sich]", "[Ceiling goes up]"};
// Shown by colour alone.
inline constexpr CaptionText kTrapStrips{"[Grüne Streifen am Boden: Fallen]",
                                         "[Green strips on the ground: traps]"};
inline constexpr CaptionText kCrusherMarks{"[Helle Striche am Boden: Deckenfallen]",
                                           "[Light marks on the floor: ceiling traps]"};
}  // namespace captions

// The sounds the game makes next mean `caption` (until its next poll).
inline void nameSounds(Game& g, const CaptionText& caption) {
    // Any language other than English gets the German text. jumpFigure calls this before the tone
    // of each step it draws.
    g.con.nameSounds(g.language == Language::English ? caption.english : caption.german);
}

// A caption for what the picture shows by colour alone.
inline void captionPicture(Game& g, const CaptionText& caption) {
    g.con.caption(g.language == Language::English ? caption.english : caption.german);
}

#pragma once

#include "services/console.h"

// The pupils of both faces, room 1's thundercloud and room 6's: light red discs of radius 3.
inline constexpr int kPupilColour = 12;
inline constexpr int kPupilRadius = 3;

// A pupil centred on (x, y): its ring, then filled from the centre.
void drawPupil(Console& con, int x, int y);

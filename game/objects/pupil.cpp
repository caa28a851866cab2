/*
 * Draws a disc outline first, because its colour bounds the fill.
 */
#include "game/objects/pupil.h"

void drawPupil(Console& con, int x, int y) {
    con.drawEllipse(x, y, kPupilRadius, kPupilColour);
    con.floodFill(x, y, kPupilColour, kPupilColour);
}

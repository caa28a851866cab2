#include "game/objects/clouds.h"

#include <array>
#include <span>

#include "game/engine/captions.h"
#include "game/engine/figure.h"
#include "game/objects/crackle.h"
#include "game/objects/pupil.h"

namespace {

struct Point {
    int x = 0;
    int y = 0;
};

constexpr double kCloudAspect = 0.2;
constexpr int kCloudColour = 15;

// The thundercloud's face: light blue with a light magenta rim, black sockets and mouth.
constexpr Point kFaceCentre{200, 70};
constexpr int kFaceRadius = 30;
constexpr int kFaceColour = 9;
constexpr int kRimColour = 13;
constexpr Point kLeftSocket{190, 65};
constexpr Point kRightSocket{210, 65};
constexpr int kSocketRadius = 7;
constexpr int kMouthY = 80;
constexpr int kMouthLeftX = 187;
constexpr int kMouthRightX = 213;

// The pupils of each gaze; the right-hand pupil is drawn first.
struct Gaze {
    Point leftPupil;
    Point rightPupil;
};
constexpr Gaze kLookLeft{{187, 67}, {207, 67}};
constexpr Gaze kLookRight{{193, 67}, {213, 67}};
constexpr Gaze kStare{{190, 68}, {210, 68}};

// The bolt from the face's lower edge (y 92) down to the bottom row of cell (22, 25).
constexpr std::array<Point, 4> kBolt{{{192, 92}, {187, 170}, {210, 130}, {192, 307}}};
constexpr int kBoltColour = 14;

// The crackle after the strike.
constexpr int kCrackleTones = 25;

void drawCloud(Console& con, const Cloud& cloud) {
    for (std::size_t i = 0; i < cloud.centres.size(); ++i) {
        con.drawEllipse(cloud.centres[i].x, cloud.centres[i].y, cloud.radius, kCloudColour,
                        kCloudAspect);
        con.floodFill(cloud.fillPoints[i].x, cloud.fillPoints[i].y, kCloudColour, kCloudColour);
    }
}

void drawPupil(Console& con, Point centre) {
    ::drawPupil(con, centre.x, centre.y);
}

void drawBoltStroke(Console& con, std::size_t stroke, int colour) {
    con.drawLine(kBolt[stroke].x, kBolt[stroke].y, kBolt[stroke + 1].x, kBolt[stroke + 1].y,
                 colour);
}

}  // namespace

void drawCloudBank(Game& g, std::span<const Cloud> clouds) {
    for (const Cloud& cloud : clouds) drawCloud(g.con, cloud);
}

void drawThundercloudFace(Game& g) {
    Console& con = g.con;
    con.drawEllipse(kFaceCentre.x, kFaceCentre.y, kFaceRadius, kRimColour);
    con.floodFill(kFaceCentre.x, kFaceCentre.y, kFaceColour, kRimColour);
    con.drawEllipse(kLeftSocket.x, kLeftSocket.y, kSocketRadius, 0);
    con.floodFill(kLeftSocket.x, kLeftSocket.y, 0, 0);
    con.drawEllipse(kRightSocket.x, kRightSocket.y, kSocketRadius, 0);
    con.floodFill(kRightSocket.x, kRightSocket.y, 0, 0);
    con.drawLine(kMouthLeftX, kMouthY, kMouthRightX, kMouthY, 0);
}

void drawFacePupils(Game& g, PupilSide side) {
    const Gaze& gaze = side == PupilSide::Left ? kLookLeft : kLookRight;
    drawPupil(g.con, gaze.rightPupil);
    drawPupil(g.con, gaze.leftPupil);
}

void setFacePupils(Game& g, PupilSide side) {
    Console& con = g.con;
    // Each socket, old pupil and all, turns black up to the face's light blue.
    con.floodFill(kLeftSocket.x, kLeftSocket.y, 0, kFaceColour);
    con.floodFill(kRightSocket.x, kRightSocket.y, 0, kFaceColour);
    drawFacePupils(g, side);
}

void strikeLightning(Game& g) {
    Console& con = g.con;
    // The stare: both sockets blank, the pupils centred and low.
    con.drawEllipse(kLeftSocket.x, kLeftSocket.y, kSocketRadius, 0);
    con.floodFill(kLeftSocket.x, kLeftSocket.y, 0, kFaceColour);
    con.drawEllipse(kRightSocket.x, kRightSocket.y, kSocketRadius, 0);
    con.floodFill(kRightSocket.x, kRightSocket.y, 0, kFaceColour);
    drawPupil(con, kStare.leftPupil);
    drawPupil(con, kStare.rightPupil);

    // The open mouth: a black oval whose upper half is painted back in the face's colour.
    con.drawLine(kMouthLeftX, kMouthY, kMouthRightX, kMouthY, 1);
    con.drawEllipse(200, 78, 14, 0, 0.333333);
    con.floodFill(200, 78, 0, 0);
    con.fillBox(185, 77, 215, 72, kFaceColour);

    drawBoltStroke(con, 0, kBoltColour);
    drawBoltStroke(con, 1, kBoltColour);
    eraseCell(g, g.figureRow, g.figureCol);
    drawBoltStroke(con, 2, kBoltColour);

    nameSounds(g, captions::kThunder);
    playCrackle(con, kCrackleTones);

    for (std::size_t stroke = 0; stroke + 1 < kBolt.size(); ++stroke) {
        drawBoltStroke(con, stroke, 0);
    }
}

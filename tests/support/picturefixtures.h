#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>

struct PlanDocument;
struct PlannerWindow;

// What the picture tests draw and how they look at what was drawn.
namespace PictureFixtures {

// Pictures are made in four coloured quarters, so that a picture drawn turned,
// mirrored or with its axes swapped shows the wrong colour somewhere.
inline const QColor topLeft(220, 30, 30);
inline const QColor topRight(30, 200, 30);
inline const QColor bottomLeft(30, 30, 220);
inline const QColor bottomRight(230, 220, 30);

// Where the tests draw a picture: as the room, or as a piece on an empty room.
enum class Target { Room, Piece };
inline const QRectF roomArea(0, 0, 1000, 400);
inline const QRectF pieceArea(115, 160, 170, 80); // a 170 x 80 piece centred on (200, 200)

// A picture of that size in the four quarters' colours.
QImage quarters(const QSize &size);

// Whether a pixel shows the colour, within what JPEG and smooth scaling move colours.
bool isNear(QRgb shown, const QColor &expected);

// Every pixel of the image shows its quarter's colour, but for a narrow band along the
// middle lines, where scaling blends neighbouring quarters. Returns the first pixel
// that does not, or an empty text.
QString firstWrongQuarterPixel(const QImage &image);

// Every pixel of the image in one colour; returns the first that is not.
QString firstPixelOtherThan(const QImage &image, const QColor &expected);

// A plan with the picture as its room, or as one 170 x 80 piece at (200, 200) on a
// room without a picture; the catalogue's one row is that piece.
PlanDocument planShowing(const QString &picture, Target target);

// What the planner draws of the target's area, on black.
QImage shownArea(const PlannerWindow &planner, Target target);

} // namespace PictureFixtures

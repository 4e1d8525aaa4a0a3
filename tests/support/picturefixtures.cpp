/*
 * Shared helpers for the picture tests. They draw a reference image of four coloured quarters,
 * check that a rendering shows those quarters or a single colour within a tolerance, and build a
 * plan that places one picture either as the room's background or on a piece. The matching area of
 * the planner window is then rendered for checking.
 */
#include "picturefixtures.h"

#include "planfile/plandocument.h"
#include "support/plannerwindow.h"

#include <QPainter>

namespace PictureFixtures {

QImage quarters(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    // These are integer halves, so an odd size gives the extra column or row to the right or
    // bottom quarters: 5 wide gives 2 left and 3 right.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, topLeft);
    painter.fillRect(w, 0, size.width() - w, h, topRight);
    painter.fillRect(0, h, w, size.height() - h, bottomLeft);
    painter.fillRect(w, h, size.width() - w, size.height() - h, bottomRight);
    return image;
}

// Each channel must be within the tolerance on its own; alpha is not compared.
bool isNear(QRgb shown, const QColor &expected)
{
    constexpr int tolerance = 40; // JPEG and smooth scaling move colours a little
    return qAbs(qRed(shown) - expected.red()) <= tolerance
            && qAbs(qGreen(shown) - expected.green()) <= tolerance
            && qAbs(qBlue(shown) - expected.blue()) <= tolerance;
}

QString firstWrongQuarterPixel(const QImage &image)
{
    // Pixels within 4 of either middle line are skipped, because scaling blends neighbouring
    // quarters there. With width 100, columns 47 to 53 are left out.
    constexpr int band = 4;
    const int midX = image.width() / 2;
    const int midY = image.height() / 2;
    for (int y = 0; y < image.height(); ++y) {
        if (qAbs(y - midY) < band)
            continue;
        for (int x = 0; x < image.width(); ++x) {
            if (qAbs(x - midX) < band)
                continue;
            const QColor &expected = y < midY ? (x < midX ? topLeft : topRight)
                                              : (x < midX ? bottomLeft : bottomRight);
            const QRgb shown = image.pixel(x, y);
            if (!isNear(shown, expected)) {
                return QStringLiteral("(%1, %2) is %3, expected %4")
                        .arg(x).arg(y).arg(QColor(shown).name(), expected.name());
            }
        }
    }
    // Returns empty when every checked pixel matches; otherwise it reports the first wrong pixel
    // in row order.
    return {};
}

QString firstPixelOtherThan(const QImage &image, const QColor &expected)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isNear(image.pixel(x, y), expected))
                return QStringLiteral("(%1, %2) is %3").arg(x).arg(y).arg(QColor(image.pixel(x, y)).name());
        }
    }
    return {};
}

PlanDocument planShowing(const QString &picture, Target target)
{
    PlanDocument plan;
    plan.roomWidth = 1000;
    plan.roomHeight = 400;
    if (target == Target::Room) {
        plan.roomPicture = picture;
        return plan;
    }
    // The catalogue entry and the placed piece name the same picture, so whichever the planner
    // draws from shows the file under test.
    plan.catalogue = {{QStringLiteral("photo"), QStringLiteral("170"), QStringLiteral("80"),
                       picture}};
    plan.pieces = {{QStringLiteral("photo"), 170, 80, picture, QPointF(200, 200), 0, 0}};
    return plan;
}

QImage shownArea(const PlannerWindow &planner, Target target)
{
    return planner.renderRoom(target == Target::Room ? roomArea : pieceArea);
}

} // namespace PictureFixtures

/*
 * Checks rendered images against one colour with a per-channel tolerance, ignoring alpha.
 */
#include "drawnpixels.h"

bool DrawnPixels::isNear(QRgb shown, const QColor &expected)
{
    constexpr int tolerance = 40;
    // Each channel may differ by up to 40: an expected red of 200 passes a shown 235 but not 245.
    return qAbs(qRed(shown) - expected.red()) <= tolerance
            && qAbs(qGreen(shown) - expected.green()) <= tolerance
            && qAbs(qBlue(shown) - expected.blue()) <= tolerance;
}

QString DrawnPixels::firstPixelOtherThan(const QImage &image, const QColor &expected)
{
    // Row by row, so the mismatch reported is the topmost, then the leftmost.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb shown = image.pixel(x, y);
            if (!isNear(shown, expected)) {
                return QStringLiteral("(%1, %2) is %3, expected %4")
                        .arg(x).arg(y).arg(QColor(shown).name(), expected.name());
            }
        }
    }
    return {};
}

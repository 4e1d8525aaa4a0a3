#pragma once

#include <QColor>
#include <QImage>
#include <QRgb>
#include <QString>

// What a rendered plan shows, pixel by pixel.
namespace DrawnPixels {

// Whether the pixel shows the colour, within what JPEG and smooth scaling move it.
bool isNear(QRgb shown, const QColor &expected);
// Every pixel of the image in one colour; returns the first that is not, or an empty
// text.
QString firstPixelOtherThan(const QImage &image, const QColor &expected);

} // namespace DrawnPixels

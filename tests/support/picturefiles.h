#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Pictures in the formats beyond PNG and JPEG, written by the libraries that make them
// (libheif for HEIC and AVIF, ImageMagick for WebP, Qt for TIFF) or, for the drawings,
// as text: the four coloured quarters of PictureFixtures, for the tests, the fuzz
// targets and the benchmarks alike.
namespace PictureFiles {

enum class HeifCodec { Hevc, Av1 };

// How the file says its stored pixels are turned to be shown, as EXIF numbers it
// (1 upright, 6 a quarter clockwise, 2 mirrored left to right...).
using Orientation = int;

// Writes image as HEIC (HEVC) or AVIF (AV1) through libheif's encoder; stored turned
// so that the file's own rotation and mirror show it as image when orientation is
// applied. Returns an error text, or an empty one.
QString writeHeif(const QString &path, const QImage &upright, HeifCodec codec,
                  Orientation orientation = 1);

// Converts the PNG at source with ImageMagick's convert, passing options before the
// output (e.g. {"-define", "webp:lossless=true"}); returns an error text or nothing.
QString convert(const QString &source, const QString &target, const QStringList &options = {});

// An EXIF block (a TIFF header and one directory) holding just the orientation, as
// it follows "Exif\0\0" in a JPEG or fills a WebP's EXIF chunk.
QByteArray exifOrientation(Orientation orientation);

// A simple WebP file (one VP8 or VP8L chunk) of that size made an extended one with
// an EXIF chunk that holds the orientation.
QByteArray webpWithOrientation(const QByteArray &simpleWebp, const QSize &size,
                               Orientation orientation);

// An SVG of size declared size (width and height attributes) showing the four quarters.
QByteArray svgQuarters(const QString &declaredWidth, const QString &declaredHeight);

// A PDF of pageCount pages, each pageSize points large (72 a inch), whose first page
// shows the four quarters and the others plain white. extraTrailer goes into the
// trailer dictionary as it is (e.g. an /Encrypt entry).
QByteArray pdfQuarters(const QSizeF &pageSize, int pageCount = 1,
                       const QByteArray &extraTrailer = {});

} // namespace PictureFiles

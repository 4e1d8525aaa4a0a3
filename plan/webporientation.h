#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

// The EXIF orientation a WebP file carries, which Qt's WebP reader does not apply:
// libwebp's demuxer finds the EXIF chunk and libexif reads the orientation from it.
class WebpOrientation
{
public:
    // The turn the whole file's EXIF chunk asks for; none when it has none.
    static QImageIOHandler::Transformations of(const QByteArray &webp);

    // The picture turned as transformation says, as Qt turns a JPEG: mirrored or
    // flipped first, then turned a quarter clockwise.
    static QImage applied(const QImage &image, QImageIOHandler::Transformations transformation);
};

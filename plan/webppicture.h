#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// A still WebP picture decoded by libwebp at the size it is kept at: libwebp scales
// while it decodes, so a large picture never exists whole in memory. Turned upright as
// its EXIF chunk says.
class WebpPicture
{
public:
    // The picture no larger than bound along either axis (upright), and never larger
    // than itself. Null when the bytes hold no still WebP picture libwebp can decode;
    // animations are left to Qt's reader, which reads their first frame.
    static QImage decode(const QByteArray &webp, const QSize &bound);

    // Whether the bytes start an animated WebP.
    static bool isAnimation(const QByteArray &webp);
};

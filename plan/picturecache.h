#pragma once

#include <QPixmap>
#include <QString>

// Pictures are named by path wherever they are drawn. This looks a path up in
// Qt's pixmap cache first, so a picture is decoded once rather than at every paint;
// the cache is made large enough for photo-sized pictures of the user's.
class PictureCache
{
public:
    // A null pixmap when the path names no readable picture.
    static QPixmap pixmap(const QString &path);
};

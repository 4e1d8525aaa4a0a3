#include "picturecache.h"

#include <QPixmapCache>

QPixmap PictureCache::pixmap(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString key = QStringLiteral("roomplanner-picture:") + path;
    QPixmap picture;
    if (QPixmapCache::find(key, &picture))
        return picture;
    if (picture.load(path))
        QPixmapCache::insert(key, picture);
    return picture;
}
